// The generated Kestrel Ridge at dusk, seen from above the first pit lamp:
// the lamp's projector throws its pool of light onto the pit lane, so the
// lane under the lamp reads back brighter than the lane half way to the
// next lamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/instances/instanceops.h"
#include "engine/lights/lightops.h"
#include "engine/sceneenginehooks.h"
#include "engine/projectors/projectorops.h"
#include "engine/scenes/sceneops.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "kestrelridgescenetest.h"
#include "picturecompare.h"

namespace {

constexpr float kHalfTurn = 3.14159265f;
constexpr float kLampHeight = 6.0f;
constexpr float kEyeAboveLane = 24.0f;

// Poses the view at the eye looking straight down, world +x to the right
// (a view's position is the eye negated); false when no quarter turns do.
bool LookDown(View& view, const Vector3& eye) {
  const float turns[] = {0.0f, kHalfTurn / 2, -kHalfTurn / 2, kHalfTurn};
  for (float a : turns) {
    for (float b : turns) {
      for (float c : turns) {
        SetViewPose(view, -eye.x, -eye.y, -eye.z, a, b, c);
        UpdateView(view, kUpdatePose);
        Vector3 below, right;
        Matrix4::TransformPoint(eye + Vector3{0.0f, -1.0f, 0.0f}, below, view.viewMatrix);
        Matrix4::TransformPoint(eye + Vector3{1.0f, 0.0f, 0.0f}, right, view.viewMatrix);
        if (std::fabs(below.z - 1.0f) < 1e-3f && std::fabs(right.x - 1.0f) < 1e-3f) return true;
      }
    }
  }
  return false;
}

int Brightness(std::uint32_t argb) {
  return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
}

// The scene engine's start-up registers its answers to the device's
// projector questions.
class PitLampPictureTest : public KestrelRidgeSceneTest {
 protected:
  void SetUp() override {
    KestrelRidgeSceneTest::SetUp();
    if (!IsSkipped()) hooks_.Start();
  }
  void TearDown() override {
    if (device_ != nullptr) hooks_.Shutdown();
    KestrelRidgeSceneTest::TearDown();
  }
  SceneEngineHooks hooks_;
};

TEST_F(PitLampPictureTest, ALampsPoolOfLightOnThePitLane) {
  LoadKestrelRidge();
  if (HasFatalFailure()) return;
  RestoreSceneBuffers(*scene_);
  Instance* head0 = FindInstance(*scene_, "PITLAMP00HEAD");
  Instance* head1 = FindInstance(*scene_, "PITLAMP01HEAD");
  ASSERT_NE(head0, nullptr);
  ASSERT_NE(head1, nullptr);
  Projector* pool0 = FindProjector(*scene_, "PITLAMP00POOL", head0, true);
  Projector* pool1 = FindProjector(*scene_, "PITLAMP01POOL", head1, true);
  ASSERT_NE(pool0, nullptr);
  ASSERT_NE(pool1, nullptr);
  // Dusk: a weak sun and little ambient light.
  Light* sun = FirstDirectionalLight(*scene_);
  ASSERT_NE(sun, nullptr);
  SetLightColor(*sun, 2, 40, 40, 60);
  SetAmbientColor(*scene_, 30, 30, 40);

  const Vector3 foot0 = pool0->position - Vector3{0.0f, kLampHeight, 0.0f};
  const Vector3 foot1 = pool1->position - Vector3{0.0f, kLampHeight, 0.0f};
  Vector3 along = foot1 - foot0;
  along.NormaliseSafe();
  const Vector3 between = foot0 + along * 14.0f;
  View* view = ActivateMainView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(LookDown(*view, foot0 + Vector3{0.0f, kEyeAboveLane, 0.0f}));
  RenderScene(*scene_, false);
  const Picture picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)};
  auto at = [&](const Vector3& point) {
    std::int32_t x = 0, y = 0;
    ProjectToScreen(*view, point, x, y);
    EXPECT_TRUE(x > 0 && x < kWidth - 1 && y > 0 && y < kHeight - 1) << x << ", " << y;
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    return picture.argb[static_cast<std::size_t>(y * kWidth + x)];
  };
  // A metre off the lamp's foot (the head hides the foot itself).
  const std::uint32_t lit = at(foot0 + Vector3{1.5f, 0.0f, 1.5f});
  const std::uint32_t dark = at(between);
  EXPECT_GT(Brightness(lit), Brightness(dark) + 60) << std::hex << lit << " " << dark;
  EXPECT_TRUE(MatchesReference(picture, std::string(VELORA_TEST_DATA) + "/kestrelridge_pitlamp.png", 2, 0.01));
}

}  // namespace
