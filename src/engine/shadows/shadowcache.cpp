/*
 * Lends shared square render targets to shadow casters during a view pass. Levels are appended
 * empty and get their slot counts, targets are then made one per call, and a bitset in each level
 * records which slots are taken. ScaleShadowCacheRanges has to run before a search, because the
 * search compares with the scaled squared distance, which starts at 0 and then matches nothing.
 * ResetShadowCache gives the slots back but keeps the targets; FreeShadowCache lets go of both.
 */
#include "engine/shadows/shadowcache.h"

#include <algorithm>
#include <cstdio>

#include "engine/shadows/shadowcachelevel.h"
#include "engine/shadows/shadowtarget.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/texturestage.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::int32_t kDefaultLevels = 4;

struct LevelDefaults {
  std::int32_t size;
  std::int32_t slots;
  float nearDistance;
  float farDistance;
};
constexpr LevelDefaults kLevelTable[kDefaultLevels] = {
    {512, 4, 0.0f, 10.0f}, {256, 8, 10.0f, 30.0f}, {128, 32, 30.0f, 50.0f}, {64, 128, 50.0f, 5000.0f}};

// The list keeps its length and the entries become null, so the caller has to correct
// level.created or drop the level. The loop does not stop at created: entries still null reach
// FreeRenderTargetStage too.
void ReleaseTargetsFrom(ShadowCacheLevel& level, std::int32_t first) {
  for (std::size_t n = static_cast<std::size_t>(std::max(first, 0)); n < level.targets.size(); ++n) {
    FreeRenderTargetStage(level.targets[n]);
    level.targets[n] = nullptr;
  }
}

}  // namespace

int InitShadowCacheLevel(ShadowCacheLevel& level, std::int32_t index, std::int32_t size, std::int32_t slots,
                         float nearDistance, float farDistance) {
  // Slot numbers index the used bitset, so the count may not pass kMaxSlots: 300 becomes 256. A
  // negative count becomes 0, a level that never gets a target.
  slots = std::clamp(slots, 0, ShadowCacheLevel::kMaxSlots);
  level.index = index;
  level.size = size;
  level.nearDistance = nearDistance;
  level.farDistance = farDistance;
  level.used.reset();
  // Targets made beyond the new count would be lost with their entries.
  if (level.created > slots) {
    // With 8 targets made and 4 slots asked for, targets 4 to 7 are released and created drops to
    // 4.
    ReleaseTargetsFrom(level, slots);
    level.created = slots;
  }
  level.targets.resize(static_cast<std::size_t>(slots), nullptr);
  return 0;
}

int InitShadowCache(Scene& scene, bool dynamicCache, bool staticCache, std::int32_t levelCount) {
  if (!dynamicCache && !staticCache) return 0;
  const std::int32_t count = std::max(levelCount, kDefaultLevels);
  const std::size_t first = scene.shadowCacheLevels.size();
  for (std::int32_t n = 0; n < count; ++n) scene.shadowCacheLevels.push_back(new ShadowCacheLevel());
  // Only the four new levels with a table row are set. With levelCount 6 the last two keep size 0
  // and no slots, so they get no targets and every search passes them over.
  for (std::int32_t n = 0; n < kDefaultLevels; ++n) {
    const LevelDefaults& row = kLevelTable[n];
    if (InitShadowCacheLevel(*scene.shadowCacheLevels[first + static_cast<std::size_t>(n)], n, row.size, row.slots,
                             row.nearDistance, row.farDistance) != 0) {
      SetError(kEngineError, "Error initializing shadow map cache level %d", n);
      ReportError();
      return -1;
    }
  }
  if (dynamicCache) scene.flags |= Scene::kDynamicShadowCache;
  if (staticCache) scene.flags |= Scene::kStaticShadowCache;
  return 0;
}

int ReinitShadowCacheLevel(Scene& scene, std::int32_t index, std::int32_t size, std::int32_t slots,
                           float nearDistance, float farDistance) {
  if (scene.shadowCacheLevels.empty()) {
    SetError(kEngineError, "Shadow map cache does not exist");
    return -1;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= scene.shadowCacheLevels.size()) return -1;
  return InitShadowCacheLevel(*scene.shadowCacheLevels[static_cast<std::size_t>(index)], index, size, slots,
                              nearDistance, farDistance);
}

int AddShadowCacheSurface(ShadowCacheLevel& level) {
  // A full level counts as success, so AddShadowCacheSurfaces can go on to the larger levels after
  // it.
  if (level.created >= static_cast<std::int32_t>(level.targets.size())) return 0;
  char name[32];
  // The third target of level 1 is named "PROJ001_002TEX".
  std::snprintf(name, sizeof name, "PROJ%.3d_%.3dTEX", level.index, level.created);
  auto* stage = new TextureStage();
  const std::int32_t format = CurrentGraphicsDevice().GetRenderTargetFormat(2, false);
  if (MakeRenderTargetStage(*stage, name, level.size, level.size, format) != 0) {
    delete stage;
    SetError(kEngineError, "Error allocating shadow map cache target surface");
    return -1;
  }
  level.targets[static_cast<std::size_t>(level.created)] = stage;
  ++level.created;
  return 0;
}

int AddShadowCacheSurfaces(Scene& scene) {
  if (scene.shadowCacheLevels.empty()) {
    SetError(kEngineError, "Shadow map cache does not exist");
    return -1;
  }
  for (ShadowCacheLevel* level : scene.shadowCacheLevels)
    if (AddShadowCacheSurface(*level) != 0) return -1;
  return 0;
}

TextureStage* FindShadowCacheTarget(Scene& scene, float distanceSq, std::int32_t sizeLimit, std::int32_t* levelIndex,
                                    std::int32_t* slot) {
  for (ShadowCacheLevel* level : scene.shadowCacheLevels) {
    if (sizeLimit != 0 && level->size > sizeLimit) continue;
    // With the default table and scale 1, a caster at squared distance 400 fails level 0 (100) and
    // fits level 1 (900). If that level's targets are all taken, level 2 (2500) is tried. The
    // negated test also skips the level for a NaN distance.
    if (!(level->farSqScaled > distanceSq)) continue;
    // Bits are set only below created, so a count equal to created means that each made target is
    // taken.
    if (static_cast<std::int32_t>(level->used.count()) >= level->created) continue;
    for (std::int32_t n = 0; n < level->created; ++n) {
      if (level->used.test(static_cast<std::size_t>(n))) continue;
      level->used.set(static_cast<std::size_t>(n));
      if (levelIndex != nullptr) *levelIndex = level->index;
      if (slot != nullptr) *slot = n;
      return level->targets[static_cast<std::size_t>(n)];
    }
  }
  return nullptr;
}

void ScaleShadowCacheRanges(Scene& scene, float rangeScale) {
  for (ShadowCacheLevel* level : scene.shadowCacheLevels) {
    const float far = level->farDistance * rangeScale;
    level->farSqScaled = far * far;
  }
}

void ResetShadowCache(Scene& scene) {
  for (ShadowCacheLevel* level : scene.shadowCacheLevels) level->used.reset();
}

void FreeShadowCache(Scene& scene) {
  for (ShadowCacheLevel* level : scene.shadowCacheLevels) {
    ReleaseTargetsFrom(*level, 0);
    delete level;
  }
  scene.shadowCacheLevels.clear();
}
