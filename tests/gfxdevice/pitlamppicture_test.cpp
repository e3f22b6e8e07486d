// The generated Kestrel Ridge at dusk, seen from above the first pit lamp:
// the lamp's projector throws its pool of light onto the pit lane and its
// omni light brightens the lane round it, so the lane under the lamp reads
// back brighter than the lane towards the next lamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "picturepoints.h"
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

// The scene engine's start-up registers its answers to the device's
// projector and lamp questions.
class PitLampPictureTest : public KestrelRidgeHookedSceneTest {
 protected:
  // Loads the circuit at dusk (a weak sun, little ambient light), finds the
  // first two lamps' pools and looks down on the first lamp's foot.
  void LoadAtDusk() {
    LoadKestrelRidge();
    if (HasFatalFailure()) return;
    RestoreSceneBuffers(*scene_);
    Instance* head0 = FindInstance(*scene_, "PITLAMP00HEAD");
    Instance* head1 = FindInstance(*scene_, "PITLAMP01HEAD");
    ASSERT_NE(head0, nullptr);
    ASSERT_NE(head1, nullptr);
    pools_[0] = FindProjector(*scene_, "PITLAMP00POOL", head0, true);
    pools_[1] = FindProjector(*scene_, "PITLAMP01POOL", head1, true);
    ASSERT_NE(pools_[0], nullptr);
    ASSERT_NE(pools_[1], nullptr);
    Light* sun = FirstDirectionalLight(*scene_);
    ASSERT_NE(sun, nullptr);
    SetLightColor(*sun, 2, 40, 40, 60);
    SetAmbientColor(*scene_, 30, 30, 40);
    feet_[0] = pools_[0]->position - Vector3{0.0f, kLampHeight, 0.0f};
    feet_[1] = pools_[1]->position - Vector3{0.0f, kLampHeight, 0.0f};
    view_ = ActivateMainView();
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(LookDown(*view_, feet_[0] + Vector3{0.0f, kEyeAboveLane, 0.0f}));
  }

  // The lane point the given metres from the first lamp's foot towards the
  // second's.
  Vector3 AlongLane(float metres) const {
    Vector3 along = feet_[1] - feet_[0];
    along.NormaliseSafe();
    return feet_[0] + along * metres;
  }

  Picture Draw() {
    RenderScene(*scene_, false);
    return Picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)};
  }

  std::uint32_t PixelAt(const Picture& picture, const Vector3& point) { return PixelAtPoint(*view_, picture, point); }

  Projector* pools_[2] = {};
  Vector3 feet_[2];
  View* view_ = nullptr;
};

// A metre off the lamp's foot (the head hides the foot itself).
const Vector3 kBesideFoot{1.5f, 0.0f, 1.5f};

TEST_F(PitLampPictureTest, ALampsPoolOfLightOnThePitLane) {
  LoadAtDusk();
  if (HasFatalFailure()) return;
  const Picture picture = Draw();
  const std::uint32_t lit = PixelAt(picture, feet_[0] + kBesideFoot);
  const std::uint32_t dark = PixelAt(picture, AlongLane(14.0f));
  EXPECT_GT(Brightness(lit), Brightness(dark) + 60) << std::hex << lit << " " << dark;
  EXPECT_TRUE(MatchesReference(picture, std::string(VELORA_TEST_DATA) + "/kestrelridge_pitlamp.png", 2, 0.01));
}

// With the pools switched off, the lamps' omni light alone brightens the
// lane near a lamp against the lane further along, where the light has
// faded to half of that.
TEST_F(PitLampPictureTest, ALampsOmniLightBrightensTheLaneNearIt) {
  LoadAtDusk();
  if (HasFatalFailure()) return;
  DisableProjector(*pools_[0]);
  DisableProjector(*pools_[1]);
  const Picture picture = Draw();
  const std::uint32_t near = PixelAt(picture, feet_[0] + kBesideFoot);
  const std::uint32_t far = PixelAt(picture, AlongLane(14.0f));
  EXPECT_GT(Brightness(near), Brightness(far) + 60) << std::hex << near << " " << far;
  EXPECT_TRUE(
      MatchesReference(picture, std::string(VELORA_TEST_DATA) + "/kestrelridge_pitlamp_omni.png", 2, 0.01));
}

}  // namespace
