// The shadow-map cache: levels chosen by distance and size, only made
// targets handed out, slots freed per pass, and the level table set again
// without losing or overrunning targets.
#include <gtest/gtest.h>

#include "enginecontentfixture.h"
#include "engine/shadows/shadowcache.h"
#include "engine/shadows/shadowcachelevel.h"
#include "engine/textures/texturelist.h"
#include "foundation/engine/texturestage.h"

namespace {

// Exercises the shadow cache of a single scene from making to freeing. InitShadowCache sets up the
// levels without targets, AddShadowCacheSurfaces makes the targets bit by bit, and
// FindShadowCacheTarget hands out made ones until ResetShadowCache frees their slots. Take wraps
// that search and reduces its answer to the level, or -1 for none. TearDown frees the cache before
// the base fixture shuts down.
class ShadowCacheTest : public EngineContentTest {
 protected:
  void TearDown() override {
    FreeShadowCache(scene_);
    EngineContentTest::TearDown();
  }
  // The cache with every target of every level made.
  void MakeFullCache() {
    ASSERT_EQ(InitShadowCache(scene_, true, false, 4), 0);
    // A call adds at most one target to each level, so kMaxSlots rounds fill even the largest.
    // Levels that are already full must not make the call fail.
    for (int n = 0; n < ShadowCacheLevel::kMaxSlots; ++n) ASSERT_EQ(AddShadowCacheSurfaces(scene_), 0) << LastErrorText();
  }
  std::int32_t Take(float distance, std::int32_t sizeLimit = 0) {
    std::int32_t level = -1, slot = -1;
    // The search takes the square of the distance, so a caller's 12 units go in as 144.
    TextureStage* target = FindShadowCacheTarget(scene_, distance * distance, sizeLimit, &level, &slot);
    return target != nullptr ? level : -1;
  }
  Scene scene_;
};

TEST_F(ShadowCacheTest, TheFirstLevelWhoseScaledRangeExceedsTheDistanceServes) {
  MakeFullCache();
  struct Case {
    const char* name;
    float distance;
    float rangeScale;
    std::int32_t sizeLimit;
    std::int32_t level;  // -1: none
  };
  // Level 0 reaches 10 units: 12 is too far at scale 1 but within 10 * 2 = 20 at scale 2, and
  // exactly 10 already falls to level 1. The limit of 128 passes over the levels with larger maps.
  // A NaN distance compares false with every range, so no level serves.
  const Case cases[] = {
      {"12 units at range scale 1", 12.0f, 1.0f, 0, 1},
      {"12 units at range scale 2", 12.0f, 2.0f, 0, 0},
      {"exactly 10 units", 10.0f, 1.0f, 0, 1},
      {"near, small maps only", 1.0f, 1.0f, 128, 2},
      {"beyond every level", 6000.0f, 1.0f, 0, -1},
      {"non-finite distance", NAN, 1.0f, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scale applies to the original ranges and does not build up: after the case at scale 2,
    // scale 1 gives 10 units again.
    ScaleShadowCacheRanges(scene_, c.rangeScale);
    ResetShadowCache(scene_);
    EXPECT_EQ(Take(c.distance, c.sizeLimit), c.level);
  }
}

TEST_F(ShadowCacheTest, FullLevelsPassCastersOnAndAResetFreesEverySlot) {
  MakeFullCache();
  ScaleShadowCacheRanges(scene_, 1.0f);
  // 4 + 8 + 32 + 128 targets: a near caster falls through to ever smaller maps.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(Take(1.0f), 0);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(Take(1.0f), 1);
  for (int n = 0; n < 32; ++n) EXPECT_EQ(Take(1.0f), 2);
  for (int n = 0; n < 128; ++n) EXPECT_EQ(Take(1.0f), 3);
  // All 4 + 8 + 32 + 128 = 172 targets are in use by now, so the next caster gets none.
  EXPECT_EQ(Take(1.0f), -1);
  ResetShadowCache(scene_);
  EXPECT_EQ(Take(1.0f), 0);
}

TEST_F(ShadowCacheTest, OnlyMadeTargetsAreHandedOut) {
  ASSERT_EQ(InitShadowCache(scene_, true, false, 4), 0);
  ScaleShadowCacheRanges(scene_, 1.0f);
  EXPECT_EQ(Take(1.0f), -1) << "no caster has made a target yet";
  // This one call makes a target in level 1 too, which is why the second Take below can be served
  // there.
  ASSERT_EQ(AddShadowCacheSurfaces(scene_), 0);
  std::int32_t level = -1, slot = -1;
  TextureStage* target = FindShadowCacheTarget(scene_, 1.0f, 0, &level, &slot);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(slot, 0);
  EXPECT_STREQ(target->textureName, "PROJ000_000TEX");
  EXPECT_EQ(Take(1.0f), 1) << "level 0 has one target made, and it is in use";
}

TEST_F(ShadowCacheTest, MakingTheCache) {
  struct Case {
    const char* name;
    bool dynamicCache;
    bool staticCache;
    std::int32_t levelCount;
    std::size_t levels;
    std::uint32_t flags;
  };
  // With both flags false the call succeeds but makes no levels. A request for two levels is
  // raised to four.
  const Case cases[] = {
      {"both flags false", false, false, 4, 0, 0},
      {"dynamic casters", true, false, 4, 4, Scene::kDynamicShadowCache},
      {"static casters, too few levels asked", false, true, 2, 4, Scene::kStaticShadowCache},
      {"six levels", true, true, 6, 6, Scene::kDynamicShadowCache | Scene::kStaticShadowCache},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    const std::uint32_t before = scene.flags;
    EXPECT_EQ(InitShadowCache(scene, c.dynamicCache, c.staticCache, c.levelCount), 0);
    EXPECT_EQ(scene.shadowCacheLevels.size(), c.levels);
    EXPECT_EQ(scene.flags, before | c.flags);
    if (c.levels > 0) {
      const ShadowCacheLevel& last = *scene.shadowCacheLevels[3];
      EXPECT_EQ(last.size, 64);
      EXPECT_EQ(last.targets.size(), 128u);
      EXPECT_FLOAT_EQ(last.farDistance, 5000.0f);
    }
    FreeShadowCache(scene);
  }
}

TEST_F(ShadowCacheTest, SettingALevelAgainKeepsWithinItsSlots) {
  EXPECT_EQ(ReinitShadowCacheLevel(scene_, 0, 512, 4, 0, 10), -1);
  EXPECT_EQ(LastErrorText(), "Shadow map cache does not exist");
  ASSERT_EQ(InitShadowCache(scene_, true, false, 4), 0);
  ShadowCacheLevel& level = *scene_.shadowCacheLevels[2];
  for (int n = 0; n < 5; ++n) ASSERT_EQ(AddShadowCacheSurface(level), 0);
  const std::int32_t listed = EngineTextureList().Count();

  // Fewer slots than targets made: the surplus targets are let go.
  ASSERT_EQ(ReinitShadowCacheLevel(scene_, 2, 128, 3, 30, 50), 0);
  // Five targets were made and three slots remain, so two leave the engine's texture list.
  EXPECT_EQ(level.created, 3);
  EXPECT_EQ(level.targets.size(), 3u);
  EXPECT_EQ(EngineTextureList().Count(), listed - 2);
  // More slots than a level can hold are cut to its limit.
  ASSERT_EQ(ReinitShadowCacheLevel(scene_, 2, 128, 1000, 30, 50), 0);
  EXPECT_EQ(level.targets.size(), static_cast<std::size_t>(ShadowCacheLevel::kMaxSlots));
  // Adding slots makes no targets; the three that were kept are still the only ones.
  EXPECT_EQ(level.created, 3);
  // The cache has four levels, so index 7 is refused.
  EXPECT_EQ(ReinitShadowCacheLevel(scene_, 7, 128, 4, 0, 10), -1);
}

}  // namespace
