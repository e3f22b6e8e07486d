// Marks: a wheel's skid strips, wet skids and their fade, the replay trim,
// and wall marks.
#include <gtest/gtest.h>

#include <cmath>

#include "effectsfixture.h"
#include "world/terrain/terrainmaterial.h"
#include "world/terrain/wheeleffectstate.h"

namespace {

class WheelMarksTest : public EffectsTest {
 protected:
  // A surface with the reactions of the lines.
  void Surface(const std::string& lines) {
    for (Reaction& reaction : Read(lines)) {
      reaction.CreateParticles(0, false, sphere);
      material.AddReaction(&reaction);
    }
  }
  // Surface must have run before, as an empty material has no first reaction and the index is not
  // checked.
  Reaction& First() { return *material.reactions[0]; }
  // The corner's colour of the live mark laid n-th (0 the first).
  std::uint32_t CornerColour(std::int32_t n, std::int32_t corner) {
    return Corner(First(), First().liveStack[static_cast<std::size_t>(n)]->emitter, corner).diffuse;
  }
  std::array<float, 3> CornerAt(std::int32_t n, std::int32_t corner) {
    const ParticleVertex v = Corner(First(), First().liveStack[static_cast<std::size_t>(n)]->emitter, corner);
    return {v.position[0], v.position[1], v.position[2]};
  }

  TerrainMaterial material;
  WheelEffectState wheel;
  const Vector3 up{0.0f, 1.0f, 0.0f};
};

TEST_F(WheelMarksTest, ACreepingWheelLaysASegmentEveryThirdFrame) {
  Surface("REACTION=SKID MAX=20 PARTICLE=PLANE|DEFORMABLE");
  wheel.skidIntensity = 1.0f;
  wheel.markHalfWidth = 0.1f;
  std::vector<int> laid;
  for (int frame = 1; frame <= 9; ++frame) {
    const int before = First().LiveCount();
    // The last position starts at the origin. Frame 2 is 0.08 from it and lays nothing, frame 3 is
    // 0.12 away and does, and the distance is then counted from there.
    material.LayWheelMarks(wheel, {0.04f * static_cast<float>(frame), 0.0f, 0.0f}, up);
    if (First().LiveCount() > before) laid.push_back(frame);
  }
  EXPECT_EQ(laid, (std::vector<int>{3, 6, 9}));
  // The strip lies across the motion, half width each way.
  EXPECT_NEAR(std::fabs(CornerAt(1, 0)[2]), 0.1f, 1e-5f);
}

TEST_F(WheelMarksTest, IntensitiesGiveTheEndsTheirAlpha) {
  struct Case {
    const char* reaction;
    float WheelEffectState::*intensity;
    float from, to;
    bool laid;
    std::uint32_t fromAlpha, toAlpha;
  };
  // Dry marks take 254 x intensity: 0.5 gives 127. Wet skids are four times fainter, so 1 gives 64
  // and 4 is needed for 254. Zero at both ends lays no quad.
  const Case cases[] = {
      {"REACTION=SKID MAX=4 PARTICLE=PLANE|DEFORMABLE", &WheelEffectState::skidIntensity, 0.0f, 0.0f, false, 0, 0},
      {"REACTION=SKID MAX=4 PARTICLE=PLANE|DEFORMABLE", &WheelEffectState::skidIntensity, 0.0f, 0.5f, true, 0, 127},
      {"REACTION=SOFTSKID MAX=4 PARTICLE=PLANE|DEFORMABLE", &WheelEffectState::softSkidIntensity, 1.0f, 1.0f, true, 254, 254},
      {"REACTION=WETSKID MAX=4 PARTICLE=PLANE|DEFORMABLE", &WheelEffectState::wetSkidIntensity, 0.0f, 1.0f, true, 0, 64},
      {"REACTION=WETSKID MAX=4 PARTICLE=PLANE|DEFORMABLE", &WheelEffectState::wetSkidIntensity, 0.0f, 4.0f, true, 0, 254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reaction);
    // Fresh objects drop the earlier case's reaction and last wheel position, so First() is this
    // case's reaction and the strip begins again at the origin.
    material = TerrainMaterial{};
    wheel = WheelEffectState{};
    Surface(c.reaction);
    wheel.*c.intensity = c.from;
    material.LayWheelMarks(wheel, {1.0f, 0.0f, 0.0f}, up);
    // The first call is there to give the strip its old end at x = 1 with the starting intensity.
    // Any quad it laid is removed, so the count below tells of the second call alone.
    First().KillParticles();
    wheel.*c.intensity = c.to;
    material.LayWheelMarks(wheel, {2.0f, 0.0f, 0.0f}, up);
    ASSERT_EQ(First().LiveCount(), c.laid ? 1 : 0);
    if (!c.laid) continue;
    // The top byte is the alpha. Corners 1 and 2 belong to the new end, corner 0 to the old one.
    EXPECT_EQ(CornerColour(0, 1) >> 24, c.toAlpha);
    EXPECT_EQ(CornerColour(0, 2) >> 24, c.toAlpha);
    EXPECT_EQ(CornerColour(0, 0) >> 24, c.fromAlpha);
  }
}

TEST_F(WheelMarksTest, AJumpOfMoreThan20MetresStartsANewStrip) {
  Surface("REACTION=SKID MAX=20 PARTICLE=PLANE|DEFORMABLE");
  wheel.skidIntensity = 1.0f;
  wheel.markHalfWidth = 0.1f;
  // Laid from the origin: this is the one quad counted after the 25 metre jump.
  material.LayWheelMarks(wheel, {0.5f, 0.0f, 0.0f}, up);
  material.LayWheelMarks(wheel, {25.5f, 0.0f, 0.0f}, up);  // reset: no quad
  EXPECT_EQ(First().LiveCount(), 1);
  material.LayWheelMarks(wheel, {25.7f, 0.0f, 0.0f}, up);
  ASSERT_EQ(First().LiveCount(), 2);
  EXPECT_FLOAT_EQ(CornerAt(1, 0)[0], 25.5f);  // the new strip starts at the reset
}

TEST_F(WheelMarksTest, WetSkidsFadeOverTheirDuration) {
  Surface("REACTION=WETSKID MAX=4 DURATION=4 PARTICLE=PLANE|DEFORMABLE");
  StripSection a, b;
  a.colour = b.colour = 0x40FFFFFFu;  // lowest byte 255
  b.centre = {1.0f, 0.0f, 0.0f};
  vidMan.frame = 0.5;
  First().AddStripSegment(a, b);
  // The old end starts clear; the new end fades from 255/254 and the old
  // one from 255/254 less the frame's share of the duration (0.125).
  EXPECT_EQ(CornerColour(0, 0) >> 24, 0u);
  // 0.8 / 4 = 0.2 of the duration has passed; the old end is 0.5 / 4 = 0.125 ahead, at 0.325.
  First().Update(Step(0.8));
  EXPECT_EQ(CornerColour(0, 1) >> 24, 204u);  // 255 - 0.2 x 254
  EXPECT_EQ(CornerColour(0, 2) >> 24, 204u);
  EXPECT_EQ(CornerColour(0, 0) >> 24, 172u);  // 255 - 0.325 x 254
  // 0.8 + 3.5 = 4.3 s is past the duration of 4, so the mark dies.
  First().Update(Step(3.5));
  EXPECT_EQ(First().LiveCount(), 0);
}

TEST_F(WheelMarksTest, ReplayBackwardsLaysNothingAndRewindingTrimsLaterMarks) {
  Surface("REACTION=SKID MAX=20 PARTICLE=PLANE|DEFORMABLE");
  wheel.skidIntensity = 1.0f;
  replay.state = ReplayService::kPlaying;
  replay.step = 0.1;
  replay.time = 5.0;
  material.LayWheelMarks(wheel, {1.0f, 0.0f, 0.0f}, up);
  replay.time = 6.0;
  material.LayWheelMarks(wheel, {2.0f, 0.0f, 0.0f}, up);
  ASSERT_EQ(First().LiveCount(), 2);
  // A negative step means the replay runs backwards. Laying then adds nothing, but it does not
  // remove later marks either; that waits for Update.
  replay.step = -0.1;
  material.LayWheelMarks(wheel, {3.0f, 0.0f, 0.0f}, up);
  EXPECT_EQ(First().LiveCount(), 2);
  replay.time = 5.5;
  // Marks born after the replay time are trimmed: at 5.5 the one from 6 goes and the one from 5
  // stays.
  First().Update(Frame());
  ASSERT_EQ(First().LiveCount(), 1);
  EXPECT_EQ(First().liveStack[0]->birth, 5.0f);
}

TEST_F(WheelMarksTest, WallMarksAndTheirBadInput) {
  Surface("REACTION=WALLSKID MAX=4 SCALE=(2,1,1) PARTICLE=PLANE|DEFORMABLE");
  // Flat: oriented by the x axis.
  First().AddWallMark({10.0f, 0.0f, 0.0f}, up, 0.5f, 0x123456u, nullptr);
  ASSERT_EQ(First().LiveCount(), 1);
  // With half size 0.5 the scale's 2 stretches z to 0.5 x 2 = 1, while x keeps 0.5.
  EXPECT_EQ(CornerAt(0, 0), (std::array<float, 3>{10.5f, 0.0f, 1.0f}));
  EXPECT_EQ(CornerAt(0, 2), (std::array<float, 3>{9.5f, 0.0f, -1.0f}));
  EXPECT_EQ(CornerColour(0, 0), 0x7F123456u);
  // Zero or non-finite normals and tangents, and a tangent along the
  // normal, lay nothing.
  const Vector3 zero{};
  const Vector3 nan{NAN, 0.0f, 0.0f};
  First().AddWallMark({}, zero, 1.0f, 0xFFFFFF, nullptr);
  First().AddWallMark({}, nan, 1.0f, 0xFFFFFF, nullptr);
  First().AddWallMark({}, up, 1.0f, 0xFFFFFF, &zero);
  First().AddWallMark({}, up, 1.0f, 0xFFFFFF, &up);
  // A non-finite position is refused as well.
  First().AddWallMark(nan, up, 1.0f, 0xFFFFFF, nullptr);
  // Only one of the four marks allowed by MAX is in use, so a refusal here cannot be mistaken for
  // a full pool.
  EXPECT_EQ(First().LiveCount(), 1);
}

}  // namespace
