#pragma once
// One texture layer of a material: which texture it samples, how its frames
// advance and how it blends. The scene engine fills and loads it; this record
// holds only the values.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/math/matrix4.h"

struct Surface;
struct Texture;
class VideoStream;

// The fixed-function blend state of one stage, kept as the two preset numbers
// the device turns into its own states.
struct TextureStageStates {
  std::int32_t colourPreset = 0;
  std::int32_t alphaPreset = 0;
  void SetColorPreset(std::int32_t preset) { colourPreset = preset; }
  void SetAlphaPreset(std::int32_t preset) { alphaPreset = preset; }
};

struct TextureStage {
  static constexpr std::uint32_t kNoReduction = 0x1;
  static constexpr std::uint32_t kRenderTarget = 0x2;
  static constexpr std::uint32_t kHintA = 0x4;
  static constexpr std::uint32_t kHintB = 0x8;
  static constexpr std::uint32_t kColourKeyed = 0x80;
  static constexpr std::uint32_t kPerText = 0x100;
  static constexpr std::uint32_t kSamplesRenderSource = 0x4000;
  static constexpr std::uint32_t kFrameDue = 0x10000;
  static constexpr std::uint32_t kLoaded = 0x20000;
  static constexpr std::uint32_t kVideoFed = 0x40000;
  static constexpr int kNameSize = 64;

  std::uint32_t flags = 0;
  std::int32_t frameCount = 1;
  std::int32_t mipRequest = 1;
  char textureName[kNameSize] = {};
  std::vector<std::int32_t> frameTable;
  std::int32_t frameTableCount = 0;
  std::int32_t animMode = 0;
  float framePeriod = 0.0f;
  float frameTimer = 0.0f;
  std::int32_t kind = 1;
  std::int32_t blendMode = 1;
  std::uint32_t colorKey = 0;
  std::int32_t variant = 0;
  Matrix4 texCoordMatrix = Matrix4::Identity();
  // The texture frames once loaded (shared by name with other stages).
  Texture* textures = nullptr;
  VideoStream* video = nullptr;
  TextureStageStates stageStates;
  bool presetsApplied = true;

  // Values the material reader keeps for the device.
  float factor = 0.0f;
  std::uint32_t factorColour = 0;  // trunc(factor x 255) in all four bytes
  std::int32_t parameterA = 0;
  std::int32_t parameterB = 0;
  std::int32_t alphaReference = 0;
  std::int32_t parameterC = 0;
  float parameterD = 1.0f;
  // Sampler values and switches the shader's first pass gives at binding:
  // the address kinds U, V, W (0 wrap, 1 clamp, 2 mirror), then the
  // mip-filter kind and the mip-map mark.
  std::int32_t samplerValues[3] = {};
  std::int32_t switches[2] = {};
  // The stage's own mip bias, added to the device's.
  float mipBias = 0.0f;
  // The surface of the stage's first frame; null without a texture.
  Surface* surface = nullptr;

  // The frame an animated stage draws at a section's animation counter
  // (negative while a ping-pong runs back): the frame table's entry there.
  // Frame tables and counters come with the content: anything outside the
  // table or the frames gives the first frame.
  std::int32_t FrameAt(std::int32_t counter) const {
    const std::int64_t at = counter < 0 ? -static_cast<std::int64_t>(counter) : counter;
    const std::int64_t entries = std::min<std::int64_t>(frameTableCount, static_cast<std::int64_t>(frameTable.size()));
    if (at >= entries) return 0;
    const std::int32_t frame = frameTable[static_cast<std::size_t>(at)];
    return frame >= 0 && frame < frameCount ? frame : 0;
  }
};
