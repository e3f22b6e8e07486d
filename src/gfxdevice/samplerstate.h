#pragma once
// The device's copy of one sampler: its texture, address kinds, mip filter
// and mip bias. Every set compares with the copy first and sends only a
// change; -1 leaves a value alone; a kind outside the tables only records.
// Pixel programs keep records of the same shape as descriptions (map kind,
// blend kind, lerp and mip-map marks).
#include <cstdint>

#include "gfxdevice/stageoutput.h"

struct Surface;

class SamplerState {
 public:
  // No texture, kinds 0 and bias 0 as GL has them for a new sampler;
  // nothing is sent.
  void Reset(std::int32_t number, bool trilinearAllowed, StageOutput* device);

  // Address kinds: 0 wrap, 1 clamp, 2 mirror.
  void SetAddressU(std::int32_t kind) { SetAddress(addressU, SamplerValue::kAddressU, kind); }
  void SetAddressV(std::int32_t kind) { SetAddress(addressV, SamplerValue::kAddressV, kind); }
  void SetAddressW(std::int32_t kind) { SetAddress(addressW, SamplerValue::kAddressW, kind); }
  // Mip-filter kind 0 none, 1 linear (point when trilinear filtering is not
  // allowed).
  void SetMipFilter(std::int32_t kind);
  void SetSamplerMipBias(float bias);
  void BindTexture(Surface* texture);
  void UnbindTexture() { BindTexture(nullptr); }

  std::int32_t sampler = 0;
  bool bound = false;
  Surface* texture = nullptr;
  std::int32_t mipFilter = 0;
  std::int32_t addressU = 0;
  std::int32_t addressV = 0;
  std::int32_t addressW = 0;
  float mipBias = 0.0f;
  bool trilinear = false;
  // Description fields of a pixel program's sampler.
  std::int32_t mapKind = 1;
  std::int32_t blendKind = 4;
  std::int32_t lerpMark = 0;
  std::int32_t mipMapMark = 0;

 private:
  void SetAddress(std::int32_t& cached, SamplerValue value, std::int32_t kind);
  void Send(SamplerValue value, float setting);

  StageOutput* device_ = nullptr;
};
