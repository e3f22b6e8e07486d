#pragma once
// The device's copy of one texture stage's colour and alpha operations and
// arguments, set through named presets. Each value is compared with its copy
// and only a change is sent; a record not bound to a device only records.
#include <cstdint>

#include "gfxdevice/stageoutput.h"

class TextureStageCache {
 public:
  // Operation and argument values the presets use.
  static constexpr std::uint32_t kDisable = 1;

  // All values 0, presets and index unknown, then colour preset 4 and alpha
  // preset 2.
  void Reset(std::int32_t number, StageOutput* device);
  // Each does nothing for -1 or the current value; a preset beyond the
  // tables only records its number.
  void SetColorPreset(std::int32_t preset);
  void SetAlphaPreset(std::int32_t preset);
  void SetTexCoordIndex(std::int32_t index);
  void DisableStage() { SetColorPreset(0); }

  std::uint32_t Value(StageValue value) const { return values_[static_cast<int>(value)]; }

  std::int32_t stage = 0;
  bool bound = false;
  std::int32_t colourPreset = -1;
  std::int32_t alphaPreset = -1;
  std::int32_t texCoordIndex = -1;

 private:
  void Set(StageValue value, std::uint32_t setting);

  StageOutput* device_ = nullptr;
  std::uint32_t values_[kStageValueCount] = {};
};

// The colour and alpha presets of a pixel program stage's blend kind; false
// for kinds without presets (both left as they were).
bool BlendKindPresets(std::int32_t blendKind, std::int32_t& colourPreset, std::int32_t& alphaPreset);
