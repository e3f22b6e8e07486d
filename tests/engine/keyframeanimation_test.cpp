// Keyframe players: interpolation between keys, the bind matrices around the
// key transform, the animated box, the player's clock (half rate, loop and
// hold), lookups by name, and animation data that would index outside.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/animation/animationdata.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/instances/instance.h"
#include "engine/meshes/mesh.h"
#include "foundation/engine/timercounters.h"

namespace {

constexpr std::uint64_t kFrequency = 1000;
std::uint64_t counterTicks = 0;
std::uint64_t FakeCounter() { return counterTicks; }
constexpr TimerCounters kFakeCounters{FakeCounter, kFrequency, FakeCounter};

constexpr float kHalfTurn = 3.14159265f;

// Ten keys over two seconds moving along x by one unit a key, turning about
// y by a tenth of a half turn a key.
std::shared_ptr<AnimationData> Walk(const char* name = "WALK", std::int32_t frames = 10, float duration = 2.0f) {
  auto data = std::make_shared<AnimationData>();
  data->SetName(name);
  data->flags = AnimationData::kHoldsTracks;
  data->duration = duration;
  data->frameCount = frames;
  data->tracks.resize(1);
  for (std::int32_t k = 0; k < frames; ++k) {
    AnimationKey key;
    key.time = duration * static_cast<float>(k) / static_cast<float>(frames);
    key.position = {static_cast<float>(k), 0.0f, 0.0f};
    const float half = 0.5f * kHalfTurn * 0.1f * static_cast<float>(k);
    key.rotation = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    data->tracks[0].keys.push_back(key);
  }
  return data;
}

Matrix4 Translation(const Vector3& t) {
  Matrix4 m = Matrix4::Identity();
  m.m[3][0] = t.x;
  m.m[3][1] = t.y;
  m.m[3][2] = t.z;
  return m;
}

AnimationBone Bone(std::uint8_t track, const Matrix4& a = Matrix4::Identity(), const Matrix4& b = Matrix4::Identity()) {
  AnimationBone bone;
  bone.trackIndex = track;
  bone.matrixA.m = a;
  bone.matrixB.m = b;
  bone.pose.m = a;
  return bone;
}

Vector3 Origin(const AnimationBone& bone) {
  return {bone.pose.m.m[3][0], bone.pose.m.m[3][1], bone.pose.m.m[3][2]};
}

class KeyframeTest : public testing::Test {
 protected:
  void SetUp() override {
    counterTicks = 1'000'000;
    SetTimerCounters(&kFakeCounters);
    // A unit box about the origin (corner 3 the minimum, 5 the maximum).
    for (int c = 0; c < 8; ++c) mesh.box[c] = {0.0f, 0.0f, 0.0f};
    mesh.box[3] = {-1.0f, -1.0f, -1.0f};
    mesh.box[5] = {1.0f, 1.0f, 1.0f};
    mesh.instance = &instance;
  }
  void TearDown() override {
    mesh.animations = nullptr;
    SetTimerCounters(nullptr);
  }
  static void Advance(double seconds) { counterTicks += static_cast<std::uint64_t>(seconds * kFrequency); }

  KeyframeAnimation& Player(std::shared_ptr<AnimationData> data) {
    return *CreateKeyframeAnimation(mesh, std::move(data));
  }

  Scene scene;
  Instance instance{&scene};
  Mesh mesh;
};

TEST_F(KeyframeTest, TimeChoosesTheKeysAndBlendsBetweenThem) {
  struct Case {
    float t;
    std::int32_t frame;
    float x;      // the bone's translation
    float turn;   // its turn about y, in tenths of a half turn
  };
  mesh.bones = {Bone(0)};
  KeyframeAnimation& player = Player(Walk());
  for (const Case& c : {Case{1.0f, 5, 5.0f, 5.0f}, Case{1.1f, 5, 5.5f, 5.5f}, Case{0.0f, 0, 0.0f, 0.0f},
                        Case{1.9f, 9, 9.0f, 9.0f}, Case{7.0f, 9, 9.0f, 9.0f}, Case{-3.0f, 0, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.t);
    SetAnimationTime(&player, c.t);
    EXPECT_EQ(player.frame, c.frame);
    EXPECT_NEAR(Origin(player.bones[0]).x, c.x, 1e-4f);
    const float angle = std::atan2(-player.bones[0].pose.m.m[2][0], player.bones[0].pose.m.m[0][0]);
    // Keys this close blend linearly (unnormalised), a little off the arc.
    EXPECT_NEAR(std::fabs(angle), kHalfTurn * 0.1f * c.turn, 1e-2f);
  }
  EXPECT_NE(player.flags & KeyframeAnimation::kPoseChanged, 0u);
  EXPECT_NE(instance.flags & Instance::kMatrixDirty, 0u);
}

TEST_F(KeyframeTest, TheBindMatricesSurroundTheKeyAndBonesWithoutTrackStay) {
  // Key 0 is a pure translation by (0,0,0): the pose is A x B; with A and B
  // translations their sum.
  mesh.bones = {Bone(0, Translation({0, 2, 0}), Translation({0, 0, 3})), Bone(AnimationBone::kNoTrack),
                Bone(7)};  // track 7 does not exist
  KeyframeAnimation& player = Player(Walk());
  const Matrix4 untouched = player.bones[1].pose.m;
  SetAnimationTime(&player, 0.4f);  // key 2: x by 2, a fifth of a half turn
  // p A K B: (0,2,0) turned about y stays, then moved by (2,0,0), then (0,0,3).
  EXPECT_NEAR(Origin(player.bones[0]).x, 2.0f, 1e-5f);
  EXPECT_NEAR(Origin(player.bones[0]).y, 2.0f, 1e-5f);
  EXPECT_NEAR(Origin(player.bones[0]).z, 3.0f, 1e-5f);
  EXPECT_EQ(player.bones[1].pose.m, untouched);
  EXPECT_EQ(player.bones[2].pose.m, Matrix4::Identity());
}

// A bone hanging from an earlier one: its own pose (its track's, or its
// rest pose A x B without one) carried by the parent's composed pose, down a
// chain; a bone without a parent is posed as before.
TEST_F(KeyframeTest, AHangingBoneIsCarriedByItsParentsPose) {
  AnimationBone rest = Bone(AnimationBone::kNoTrack, Translation({0, 1, 0}), Translation({0, 0, 2}));
  rest.localPose.m = Translation({0, 1, 2});
  rest.parent = 1;
  AnimationBone child = Bone(0);
  child.parent = 0;
  mesh.bones = {Bone(0), child, rest};
  KeyframeAnimation& player = Player(Walk());
  SetAnimationTime(&player, 1.0f);  // key 5 alone (f = 0)
  const Matrix4 key = player.bones[0].pose.m;
  EXPECT_NEAR(Origin(player.bones[0]).x, 5.0f, 1e-5f);
  Matrix4 twice;
  Matrix4::Multiply(key, key, twice);
  Matrix4 carried;
  Matrix4::Multiply(Translation({0, 1, 2}), twice, carried);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(player.bones[1].pose.m.m[r][c], twice.m[r][c], 1e-5f) << r << c;
      EXPECT_NEAR(player.bones[2].pose.m.m[r][c], carried.m[r][c], 1e-5f) << r << c;
    }
  }
  // The frame alone composes the same way.
  SetAnimationFrame(player, 5);
  EXPECT_NEAR(player.bones[1].pose.m.m[3][0], twice.m[3][0], 1e-5f);
}

TEST_F(KeyframeTest, TheAnimatedBoxHoldsTheBoxCarriedByEveryBone) {
  mesh.bones = {Bone(AnimationBone::kNoTrack), Bone(0)};
  KeyframeAnimation& player = Player(Walk());
  SetAnimationTime(&player, 1.0f);  // the second bone moved by 5 and turned a half of a half turn
  // The first bone keeps the box at the origin; the second carries it to
  // x = 5 turned by 90 degrees, which still spans -1..1 about it.
  EXPECT_NEAR(mesh.animatedBox[3].x, -1.0f, 1e-5f);
  EXPECT_NEAR(mesh.animatedBox[5].x, 6.0f, 1e-5f);
  EXPECT_NEAR(mesh.animatedBox[5].y, 1.0f, 1e-5f);
  EXPECT_NEAR(mesh.animatedCentre.x, 2.5f, 1e-5f);
  EXPECT_NEAR(mesh.radius, std::sqrt(3.5f * 3.5f + 2.0f), 1e-4f);
  // The corner order: (maxX, minY, minZ) first, (minX, maxY, minZ) last.
  EXPECT_EQ(mesh.animatedBox[0].x, mesh.animatedBox[5].x);
  EXPECT_EQ(mesh.animatedBox[0].y, mesh.animatedBox[3].y);
  EXPECT_EQ(mesh.animatedBox[7].x, mesh.animatedBox[3].x);
  EXPECT_EQ(mesh.animatedBox[7].y, mesh.animatedBox[5].y);
}

TEST_F(KeyframeTest, ThePlayerRunsAtHalfItsClockAndLoopsOrHolds) {
  mesh.bones = {Bone(0)};
  KeyframeAnimation& player = Player(Walk());
  UpdateAnimation(player, mesh);
  EXPECT_EQ(player.flags & KeyframeAnimation::kPlaying, 0u);  // not started

  PlayAnimation(player);
  UpdateAnimation(player, mesh);
  EXPECT_NE(player.flags & KeyframeAnimation::kPlaying, 0u);
  Advance(3.0);
  UpdateAnimation(player, mesh);
  EXPECT_FLOAT_EQ(player.time, 1.5f);
  EXPECT_EQ(player.frame, 7);

  // Past the end: the last pose, and the next update starts again at key 0.
  Advance(1.5);
  UpdateMeshAnimations(mesh);
  EXPECT_FLOAT_EQ(player.time, 2.0f);
  EXPECT_NEAR(Origin(player.bones[0]).x, 9.0f, 1e-5f);
  UpdateMeshAnimations(mesh);
  EXPECT_EQ(player.frame, 0);
  EXPECT_NEAR(Origin(player.bones[0]).x, 0.0f, 1e-5f);
  EXPECT_NE(player.flags & KeyframeAnimation::kPlaying, 0u);

  // Holding: it stops on the last pose and stays there.
  player.flags |= KeyframeAnimation::kHoldAtEnd;
  Advance(5.0);
  UpdateAnimation(player, mesh);
  EXPECT_NE(player.flags & KeyframeAnimation::kStopped, 0u);
  EXPECT_NEAR(Origin(player.bones[0]).x, 9.0f, 1e-5f);
  Advance(1.0);
  UpdateAnimation(player, mesh);
  EXPECT_NEAR(Origin(player.bones[0]).x, 9.0f, 1e-5f);
}

TEST_F(KeyframeTest, StopKeepsTheClockAndRewindStartsItAgain) {
  mesh.bones = {Bone(0)};
  KeyframeAnimation& player = Player(Walk());
  PlayAnimation(player);
  UpdateAnimation(player, mesh);
  Advance(1.0);
  StopAnimation(player);
  Advance(10.0);
  EXPECT_DOUBLE_EQ(player.timer->Elapsed(), 1.0);
  RewindAnimation(player);
  EXPECT_EQ(player.frame, 0);
  EXPECT_EQ(player.time, 0.0f);
  EXPECT_NE(player.flags & KeyframeAnimation::kStopped, 0u);
  StopAnimationIfAny(nullptr);
  SetAnimationTime(nullptr, 1.0f);
}

TEST_F(KeyframeTest, SettingAFrameUsesTheKeyAloneWithinTheKeys) {
  struct Case {
    std::int32_t n;
    std::int32_t frame;
  };
  mesh.bones = {Bone(0, Translation({0, 5, 0}))};
  KeyframeAnimation& player = Player(Walk());
  for (const Case& c : {Case{3, 3}, Case{12, 9}, Case{-4, 0}}) {
    SCOPED_TRACE(c.n);
    SetAnimationFrame(player, c.n);
    EXPECT_EQ(player.frame, c.frame);
    EXPECT_NEAR(Origin(player.bones[0]).x, static_cast<float>(c.frame), 1e-5f);
    EXPECT_NEAR(Origin(player.bones[0]).y, 0.0f, 1e-5f);
  }
}

TEST_F(KeyframeTest, DataWithoutLengthFramesOrKeysPosesNothing) {
  struct Case {
    const char* what;
    float duration;
    std::int32_t frames;
    bool dropKeys;
  };
  for (const Case& c : {Case{"no length", 0.0f, 10, false}, Case{"no frames", 2.0f, 0, false},
                        Case{"fewer keys than frames", 2.0f, 10, true}}) {
    SCOPED_TRACE(c.what);
    mesh.animations = nullptr;
    mesh.bones = {Bone(0, Translation({0, 5, 0}))};
    auto data = Walk("WALK", 10, 2.0f);
    data->duration = c.duration;
    data->frameCount = c.frames;
    if (c.dropKeys) data->tracks[0].keys.resize(3);
    KeyframeAnimation& player = Player(data);
    SetAnimationTime(&player, 1.9f);
    SetAnimationFrame(player, 8);
    const Vector3 at = Origin(player.bones[0]);
    if (c.dropKeys) {
      EXPECT_NEAR(at.x, 2.0f, 1e-5f);  // the last key it has
    } else {
      EXPECT_EQ(at.y, 5.0f);  // untouched
    }
  }
}

TEST_F(KeyframeTest, AnimationsAreFoundByTheirExactName) {
  EXPECT_EQ(FindAnimation(mesh, "WALK"), nullptr);
  KeyframeAnimation& walk = Player(Walk("WALK"));
  KeyframeAnimation& wave = Player(Walk("WAVE"));
  EXPECT_EQ(FindAnimation(mesh, "WAVE"), &wave);
  EXPECT_EQ(FindAnimation(mesh, "WALK"), &walk);
  EXPECT_EQ(FindAnimation(mesh, "walk"), nullptr);
  EXPECT_EQ(FindAnimation(mesh, nullptr), nullptr);
}

TEST(AnimationDataTest, ClearingEmptiesTheListItHolds) {
  AnimationData data;
  data.tracks.resize(2);
  data.secondList.resize(3);
  data.flags = AnimationData::kHoldsTracks | AnimationData::kHoldsSecondList;
  EXPECT_EQ(ClearAnimationData(data), 0);
  EXPECT_TRUE(data.secondList.empty());
  EXPECT_EQ(data.tracks.size(), 2u);
  data.flags = AnimationData::kHoldsTracks;
  ClearAnimationData(data);
  EXPECT_TRUE(data.tracks.empty());
  data.SetName("A_NAME_LONGER_THAN_NINETEEN");
  EXPECT_STREQ(data.name, "A_NAME_LONGER_THAN_");
}

}  // namespace
