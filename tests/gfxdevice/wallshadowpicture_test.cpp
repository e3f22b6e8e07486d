// The generated Kestrel Ridge drawn on headless GL with its shadows on, seen
// straight down on the barrier beside the main straight under a low sun
// shining across the track: the barrier's shadow lies on the grass as a
// narrow dark band right beside it, about as wide as the sun makes a one
// metre wall's shadow, and the grass a little further out is as bright as
// the open grass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "picturepoints.h"
#include "engine/instances/instanceops.h"
#include "engine/lights/lightops.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/shadows/shadowops.h"
#include "engine/views/viewops.h"
#include "kestrelridgescenetest.h"

namespace {

// A point at the foot of the barrier on the main straight (which runs along
// x at height 0): on the side of +z, away from the pit lane, the barrier
// stands 10 m beyond the road's 6 m half width, with 4 m of grass beyond it.
// The eye is above it.
constexpr float kOutwards = 1.0f;
const Vector3 kWallFoot{400.0f, 0.0f, 16.0f * kOutwards};
constexpr float kEyeHeight = 8.0f;

class WallShadowPictureTest : public KestrelRidgeHookedSceneTest {
 protected:

  // The mean brightness of the 5 x 5 pixels round the grass point the given
  // metres out from the barrier's foot (the grass's grain averaged out).
  int GrassBrightness(const View& view, const Picture& picture, float out) {
    std::int32_t x = 0, y = 0;
    ProjectToScreen(view, kWallFoot + Vector3{0.0f, 0.0f, out * kOutwards}, x, y);
    EXPECT_TRUE(x > 2 && x < kWidth - 3 && y > 2 && y < kHeight - 3) << x << ", " << y;
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int px = std::clamp(x + dx, 0, kWidth - 1), py = std::clamp(y + dy, 0, kHeight - 1);
        sum += Brightness(picture.argb[static_cast<std::size_t>(py * kWidth + px)]);
      }
    return sum / 25;
  }
};

TEST_F(WallShadowPictureTest, TheBarriersShadowIsANarrowDarkBandBesideIt) {
  LoadKestrelRidge(Scene::kStaticShadows);
  if (HasFatalFailure()) return;
  RestoreSceneBuffers(*scene_);
  // The ground takes the shadows (the circuit's content holds that back).
  for (int n = 0; n < 100; ++n) {
    char groundName[24];
    std::snprintf(groundName, sizeof groundName, "GROUND%02d", n);
    if (Instance* ground = FindInstance(*scene_, groundName))
      for (const auto& mesh : ground->meshes) AddStaticShadowReceiver(*scene_, ground, mesh.get());
  }
  ASSERT_FALSE(scene_->staticReceivers.empty());
  View* view = ActivateMainView();
  ASSERT_NE(view, nullptr);
  view->flags |= View::kDrawShadows;
  ASSERT_TRUE(PoseLookingDown(*view, kWallFoot + Vector3{0.0f, kEyeHeight, 0.0f}));
  // The sun stands about 37 degrees high, shining outwards across the
  // track: a one metre wall throws a shadow 1.33 m long onto the grass.
  const Vector3 sunward{0.0f, -0.6f, 0.8f * kOutwards};
  Light* sun = FirstDirectionalLight(*scene_);
  ASSERT_NE(sun, nullptr);
  SetLightDirection(*sun, sunward.x, sunward.y, sunward.z);
  SetSceneShadowDirection(*scene_, sunward);
  scene_->shadowFactor = 1.0f;  // the shadows at full strength, as the weather sets them
  RenderScene(*scene_, false);
  const Picture picture = ReadOpaquePicture();

  const int shaded = GrassBrightness(*view, picture, 0.6f);
  const int beyond = GrassBrightness(*view, picture, 2.2f);
  const int open = GrassBrightness(*view, picture, 3.2f);
  EXPECT_LT(shaded + 60, open) << "the grass beside the barrier lies in its shadow";
  EXPECT_NEAR(beyond, open, 20) << "the shadow ends about where the sun puts its edge";
  EXPECT_TRUE(MatchesReference(picture, std::string(VELORA_TEST_DATA) + "/kestrelridge_wallshadow.png", 2, 0.01));
}

}  // namespace
