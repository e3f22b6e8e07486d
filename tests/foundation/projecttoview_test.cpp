/*
 * Checks the projection of world points to screen pixels and the way back from pixels to world
 * corners. The tests share one view and a frame built from a camera position, with numbers simple
 * enough to work out by hand. They cover an accepted point, the refusals by distance and depth,
 * and the clamping to the view's edges.
 */
#include "foundation/math/projecttoview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A 200 x 100 view at (10, 20) with 90-degree fields of view, centred.
View TestView() {
  View view;
  view.left = 10;
  view.top = 20;
  view.width = 200;
  view.height = 100;
  view.centreX = 110.0f;
  view.centreY = 70.0f;
  // Half of 90 degrees has a tangent of 1, so a point as far sideways as it is ahead lands on the
  // view's edge: 100 pixels from the centre across, 50 up or down.
  view.fovHorizontal = kPi / 2;
  view.fovVertical = kPi / 2;
  return view;
}

// A view frame looking along +z from the camera position.
Transform FrameAt(const Vector3& camera) {
  Transform frame;
  frame.mode = Transform::kViewFrame;
  // The frame stores the negated camera position, so adding it moves a world point into view
  // space: with the camera at (1, 2, 3), the point (6, 2, 13) becomes (5, 0, 10).
  frame.SetPosition(-camera.x, -camera.y, -camera.z);
  return frame;
}

TEST(ProjectToViewTest, PointsAheadProjectAndCornersGoBackToTheirDepth) {
  const View view = TestView();
  const Transform frame = FrameAt({1.0f, 2.0f, 3.0f});
  Vector3 screen;
  float distance = 0.0f;
  Vector3 a, b;
  // 10 ahead and 5 to the right: x = 110 + 100 * 5 / 10.
  ASSERT_TRUE(ProjectToView(view, frame, {6.0f, 2.0f, 13.0f}, screen, distance, 100.0f, 12.0f, &a, &b));
  EXPECT_FLOAT_EQ(screen.x, 160.0f);
  EXPECT_FLOAT_EQ(screen.y, 70.0f);
  EXPECT_FLOAT_EQ(screen.z, 0.0f);
  // The distance is the straight line to the point, sqrt(25 + 100), not its depth of 10.
  EXPECT_FLOAT_EQ(distance, std::sqrt(125.0f));
  // The corners keep the point's depth and lie 4 pixels apart at that depth.
  EXPECT_FLOAT_EQ(a.z, 13.0f);
  EXPECT_FLOAT_EQ(b.z, 13.0f);
  EXPECT_NEAR(b.x - a.x, 4.0f * 10.0f / 100.0f, 1e-5f);
  // That is 48.25 pixels right of the centre, or 4.825 units at depth 10, so a.x is 5.825 and b.x
  // is 6.225, on either side of the point's x of 6.
  EXPECT_NEAR(a.x, 1.0f + (160.0f - 1.75f - 110.0f) * 10.0f / 100.0f, 1e-5f);
  EXPECT_NEAR(a.y, 2.0f + (120.0f - 12.0f - 70.0f) * 10.0f / 50.0f, 1e-5f);
}

TEST(ProjectToViewTest, DistanceAndDepthLimits) {
  const View view = TestView();
  const Transform frame = FrameAt({0.0f, 0.0f, 0.0f});
  Vector3 screen{7.0f, 7.0f, 7.0f};
  float distance = -1.0f;
  EXPECT_TRUE(ProjectToView(view, frame, {0.0f, 0.0f, 50.0f}, screen, distance, 50.0f, 0.0f, nullptr, nullptr));
  EXPECT_FLOAT_EQ(distance, 50.0f);  // exactly at the limit is accepted
  // The accepted call wrote to screen, so the marker values are set again for the refusals.
  screen = {7.0f, 7.0f, 7.0f};
  EXPECT_FALSE(ProjectToView(view, frame, {0.0f, 0.0f, 50.5f}, screen, distance, 50.0f, 0.0f, nullptr, nullptr));
  // This point and the next are within the distance limit; they are refused because their depth is
  // 0 and -5.
  EXPECT_FALSE(ProjectToView(view, frame, {3.0f, 0.0f, 0.0f}, screen, distance, 50.0f, 0.0f, nullptr, nullptr));
  EXPECT_FALSE(ProjectToView(view, frame, {0.0f, 0.0f, -5.0f}, screen, distance, 50.0f, 0.0f, nullptr, nullptr));
  EXPECT_EQ(screen, (Vector3{7.0f, 7.0f, 7.0f}));  // untouched on refusal
}

TEST(ProjectToViewTest, ProjectionIsClampedToTheView) {
  const View view = TestView();
  float x = 0.0f, y = 0.0f;
  // Unclamped, x would be 110 + 100 * 100 = 10110; it stops at the right edge, 10 + 200. View y
  // points up and screen y down, so -100 ends at the bottom edge, 20 + 100.
  ProjectViewPoint(view, {100.0f, -100.0f, 1.0f}, x, y);
  EXPECT_FLOAT_EQ(x, 210.0f);
  EXPECT_FLOAT_EQ(y, 120.0f);
  ProjectViewPoint(view, {-100.0f, 100.0f, 1.0f}, x, y);
  EXPECT_FLOAT_EQ(x, 10.0f);
  EXPECT_FLOAT_EQ(y, 20.0f);
}

}  // namespace
