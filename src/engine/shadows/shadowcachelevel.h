#pragma once
// One size level of a scene's shadow-map cache: square render targets of one
// edge, made one at a time as casters that use the cache appear, handed out
// per view pass to casters nearer than the level's far distance.
#include <bitset>
#include <cstdint>
#include <vector>

struct TextureStage;

struct ShadowCacheLevel {
  static constexpr std::int32_t kMaxSlots = 256;

  std::int32_t index = 0;
  std::int32_t size = 0;
  // Targets made so far: slots below this have one.
  std::int32_t created = 0;
  std::bitset<kMaxSlots> used;
  // One entry per slot, null until made; the level owns the stages.
  std::vector<TextureStage*> targets;
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
  // (far x the view's range scale) squared, set every view pass.
  float farSqScaled = 0.0f;
};
