// The generated Kestrel Ridge seen straight down on the finish line through
// the scene's MAINVIEW on llvmpipe: lit by the scene's sun the road shows a
// brighter shade than with the sun turned black, so the frame's relighting
// reaches the drawn materials. The sun's main colour is its second kind
// (its first kind gives way to the scene's ambient colour).
#include <gtest/gtest.h>

#include <cstdint>

#include "picturepoints.h"
#include "engine/lights/lightops.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "kestrelridgescenetest.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;

class SunlightPictureTest : public KestrelRidgeSceneTest {};

TEST_F(SunlightPictureTest, TheSunLightsTheRoad) {
  LoadKestrelRidge();
  if (HasFatalFailure()) return;
  RestoreSceneBuffers(*scene_);
  View* view = ActivateMainView();
  ASSERT_NE(view, nullptr);
  // Straight down from 60 m (the eye negated; the first angle a quarter turn).
  SetViewPose(*view, 0.0f, -60.0f, 0.0f, -kQuarterTurn, 0.0f, 0.0f);
  Light* sun = FirstDirectionalLight(*scene_);
  ASSERT_NE(sun, nullptr);
  SetLightDirection(*sun, 0.0f, -1.0f, 0.0f);

  const auto centre = [&] {
    RenderScene(*scene_, false);
    return ReadPixels(kWidth / 2, kHeight / 2, 1, 1)[0];
  };
  SetLightColorPacked(*sun, 2, 0xFFFFFF);
  const std::uint32_t lit = centre();
  SetLightColorPacked(*sun, 2, 0x000000);
  const std::uint32_t dark = centre();
  EXPECT_NE(lit & 0xFFFFFF, view->clearColour & 0xFFFFFF) << "the road is in the picture";
  EXPECT_GT(Brightness(lit), Brightness(dark) + 30) << std::hex << lit << " against " << dark;
}

}  // namespace
