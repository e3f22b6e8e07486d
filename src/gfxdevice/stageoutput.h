#pragma once
// Where the texture-stage and sampler records send the values that changed:
// the device's fixed-function stage block and its samplers.
#include <cstdint>

struct Surface;

// The cached values of one texture stage, in the order the stage block keeps
// them.
enum class StageValue { kColorOp, kColorArg1, kColorArg2, kColorArg0, kAlphaOp, kAlphaArg1, kAlphaArg2, kAlphaArg0 };
inline constexpr int kStageValueCount = 8;

// Sampler values: address modes (1 wrap, 2 mirror, 3 clamp), the mip filter
// (0 none, 1 point, 2 linear) and the mip bias.
enum class SamplerValue { kAddressU, kAddressV, kAddressW, kMipFilter, kMipBias };

class StageOutput {
 public:
  virtual ~StageOutput() = default;
  virtual void SendStageValue(std::int32_t stage, StageValue value, std::uint32_t setting) = 0;
  virtual void SendTexCoordIndex(std::int32_t stage, std::int32_t index) = 0;
  virtual void SendSamplerValue(std::int32_t sampler, SamplerValue value, float setting) = 0;
  // Binds the texture's video object (none: unbinds).
  virtual void SendSamplerTexture(std::int32_t sampler, Surface* texture) = 0;
};
