// The TV camera's arithmetic: the spot it takes and how long it keeps it,
// the lens narrowing with distance, and the angles that aim a view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera/tvshot.h"
#include "engine/views/viewops.h"
#include "foundation/engine/scenerecords.h"
#include "scene/drawlist.h"

namespace {

const std::vector<Vector3> kSpots = {{0.0f, 6.0f, 0.0f}, {400.0f, 6.0f, 0.0f}, {800.0f, 6.0f, 0.0f}};

TEST(TvSpotChoiceTest, TakesTheNearestSpotAndKeepsItAtLeastTwoSeconds) {
  struct Step {
    float carX;
    double time;
    int expected;
  };
  // The car runs along x; the spot changes only once the last one has been
  // shown for two seconds, and then straight to the nearest.
  const Step steps[] = {{10.0f, 0.0, 0},  {390.0f, 0.5, 0}, {390.0f, 1.99, 0}, {390.0f, 2.0, 1},
                        {790.0f, 2.1, 1}, {790.0f, 4.0, 2}, {10.0f, 6.5, 0},   {10.0f, 7.0, 0}};
  TvSpotChoice choice;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.time);
    EXPECT_EQ(choice.Update(kSpots, {step.carX, 0.0f, 0.0f}, step.time), step.expected);
  }
  // A fresh start (a new session) takes the nearest spot at once.
  choice.Reset();
  EXPECT_EQ(choice.Update(kSpots, {790.0f, 0.0f, 0.0f}, 0.1), 2);
  EXPECT_EQ(choice.Update({}, {790.0f, 0.0f, 0.0f}, 5.0), -1);
}

TEST(TvFieldOfViewTest, NarrowsWithDistanceBetweenTenAndSixtyDegrees) {
  EXPECT_FLOAT_EQ(TvFieldOfViewDegrees(0.0f), kTvWidestDegrees);
  EXPECT_FLOAT_EQ(TvFieldOfViewDegrees(5.0f), kTvWidestDegrees);
  EXPECT_FLOAT_EQ(TvFieldOfViewDegrees(1000.0f), kTvNarrowestDegrees);
  float last = kTvWidestDegrees;
  for (float d = 20.0f; d <= 120.0f; d += 20.0f) {
    const float fov = TvFieldOfViewDegrees(d);
    EXPECT_LT(fov, last) << d;
    last = fov;
  }
}

// A view aimed from the eye at the target has the target at its centre, the
// world's up at the top of the picture, and the draw list reads the
// direction it looks from the camera's angles.
TEST(AimAnglesTest, PutTheTargetAtThePictureCentreUpright) {
  struct Case {
    Vector3 eye;
    Vector3 target;
  };
  const Case cases[] = {{{0, 6, 0}, {30, 0, 40}},    {{100, 6, -20}, {60, 1, -80}}, {{-5, 2, 5}, {-5, 1, 50}},
                        {{0, 10, 0}, {-40, 0, -1}}, {{3, 8, 3}, {3.1f, 0, 2.9f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.x);
    const Vector3 a = AimAngles(c.eye, c.target);
    View view;
    InitView(view, "AIM", nullptr);
    SetViewRect(view, 0, 0, 640, 480, 0);
    SetViewFOV(view, 0.0f, 0.8f, kViewFovForce);
    SetViewPose(view, -c.eye.x, -c.eye.y, -c.eye.z, a.x, a.y, a.z);
    std::int32_t x = 0, y = 0;
    ProjectToScreen(view, c.target, x, y);
    EXPECT_NEAR(x, 320, 1);
    EXPECT_NEAR(y, 240, 1);
    ProjectToScreen(view, c.target + Vector3{0.0f, 0.5f, 0.0f}, x, y);
    EXPECT_LT(y, 240);
    Vector3 look = c.target - c.eye;
    look.Normalise();
    const Vector3 forward = DrawListForward(CameraAngles(a));
    EXPECT_NEAR(forward.x, look.x, 1e-4f);
    EXPECT_NEAR(forward.y, look.y, 1e-4f);
    EXPECT_NEAR(forward.z, look.z, 1e-4f);
  }
}

}  // namespace
