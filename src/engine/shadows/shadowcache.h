#pragma once
// The shadow-map cache of a scene: four levels of square render targets,
// large ones for near casters and small ones for far casters. Targets are
// made lazily (one per level for every caster that uses the cache) and the
// slots are handed out anew in every view pass.
#include <cstdint>

struct Scene;
struct ShadowCacheLevel;
struct TextureStage;

// Nothing when both flags are false. Otherwise appends max(levelCount, 4)
// levels, gives the first four the default table and sets the scene's cache
// flags. 0; -1 when a level cannot be set (reported).
int InitShadowCache(Scene& scene, bool dynamicCache, bool staticCache, std::int32_t levelCount);
// Sets level index anew. 0; -1 without a cache or for an index outside it.
int ReinitShadowCacheLevel(Scene& scene, std::int32_t index, std::int32_t size, std::int32_t slots,
                           float nearDistance, float farDistance);
// Stores the values (at most 256 slots), frees every slot and resizes the
// target list; targets made beyond the new slot count are released.
int InitShadowCacheLevel(ShadowCacheLevel& level, std::int32_t index, std::int32_t size, std::int32_t slots,
                         float nearDistance, float farDistance);
// Makes the level's next target unless all are made: 0 or -1.
int AddShadowCacheSurface(ShadowCacheLevel& level);
// One more target for every level, stopping at the first failure: 0 or -1.
int AddShadowCacheSurfaces(Scene& scene);
// The first level (0 first) whose size fits sizeLimit (0: any), whose far
// distance squared (scaled) exceeds distanceSq and that has a made target
// free: its lowest free slot is taken. Null when no level serves.
TextureStage* FindShadowCacheTarget(Scene& scene, float distanceSq, std::int32_t sizeLimit, std::int32_t* levelIndex,
                                    std::int32_t* slot);
// Every level's farSqScaled = (far x rangeScale) squared.
void ScaleShadowCacheRanges(Scene& scene, float rangeScale);
// Frees every slot of every level.
void ResetShadowCache(Scene& scene);
// Releases every target and the levels.
void FreeShadowCache(Scene& scene);
