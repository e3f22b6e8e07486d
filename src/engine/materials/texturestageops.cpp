/*
 * Small setters that each write one part of a texture stage. Blend presets take two steps:
 * ChoosePresets turns kind and blend mode into a pair of preset numbers, and SetStageBlendPresets
 * hands them to the stage's state block.
 */
#include "engine/materials/texturestageops.h"

#include "engine/boundedname.h"

int SetStageTexture(TextureStage& stage, const char* name, std::uint32_t bits) {
  if (name != nullptr) CopyBoundedName(stage.textureName, name);
  stage.flags |= bits;
  return 0;
}

void SetStageMipRequest(TextureStage& stage, std::uint32_t hint, std::int32_t levels) {
  // Both bits go first, so a repeated call cannot leave the old hint beside the new one.
  stage.flags &= ~(TextureStage::kHintA | TextureStage::kHintB);
  if (hint == TextureStage::kHintB) {
    stage.flags |= TextureStage::kHintB;
    stage.mipRequest = levels <= 0 ? -1 : levels;
  } else if (hint == TextureStage::kHintA) {
    stage.flags |= TextureStage::kHintA;
    stage.mipRequest = levels;
  } else {
    stage.mipRequest = 1;
  }
}

namespace {

// Marks a preset that is not applied, leaving the state block as it was.
constexpr int kUnchanged = -1;

struct Presets {
  int colour;
  int alpha;
};

// Kind decides first, and mode counts only where the kind leaves it open: kind 12 with mode 5
// gives {8, 1}, kind 1 with mode 5 gives {17, 2}.
Presets ChoosePresets(std::int32_t kind, std::int32_t mode) {
  switch (kind) {
    case 2: return {13, 2};
    case 3: return {2, 2};
    case 4:
    case 11:
      if (mode == 2) return {8, 7};
      if (mode == 5) return {17, 7};
      return {kUnchanged, kUnchanged};
    case 12: return {8, 1};
    case 15:
      if (mode == 3) return {4, 2};
      if (mode == 5) return {17, 2};
      if (mode == 6) return {14, 6};
      return {kUnchanged, kUnchanged};
    default: break;
  }
  switch (mode) {
    case 1: return {1, 3};
    case 2: return {2, 7};
    case 4:
    case 7: return {kUnchanged, kUnchanged};
    case 5: return {17, 2};
    case 8: return {1, 2};
    case 11: return {18, 2};
    default: return {4, 2};
  }
}

}  // namespace

void SetStageBlendPresets(TextureStage& stage) {
  stage.presetsApplied = false;
  const Presets presets = ChoosePresets(stage.kind, stage.blendMode);
  if (presets.colour != kUnchanged) stage.stageStates.SetColorPreset(presets.colour);
  if (presets.alpha != kUnchanged) stage.stageStates.SetAlphaPreset(presets.alpha);
  stage.presetsApplied = true;
}
