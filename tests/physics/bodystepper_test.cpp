// The body stepper: exact for a steady force, and its error ratio asks for
// a shorter step where the rates change fast; ground forces hold a body up.
#include "physics/bodystepper.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Stepped {
  SimpleBody body;
  SimpleBody* bodies[1] = {&body};
  BodyStepper stepper{bodies};

  // One step of h with the force the callback sets before each stage.
  template <class Forces>
  double Step(double h, Forces&& forces) {
    forces(body);
    stepper.Stage1(h);
    forces(body);
    stepper.Stage2(h);
    forces(body);
    stepper.Stage3(h);
    return stepper.ErrorRatio();
  }
};

TEST(BodyStepper, SteadyForceFallsExactlyAndNeedsNoShorterStep) {
  Stepped s;
  s.body.velocity = {1.0, 0.0, 0.0};
  const auto gravity = [](SimpleBody& b) {
    b.force = {0.0, -9.81 * b.mass, 0.0};
    b.torque = {};
  };
  const double ratio = s.Step(1.0, gravity);
  EXPECT_NEAR(s.body.position.y, -0.5 * 9.81, 1e-12);
  EXPECT_NEAR(s.body.position.x, 1.0, 1e-12);
  EXPECT_NEAR(s.body.velocity.y, -9.81, 1e-12);
  EXPECT_GE(ratio, 1.0);
}

TEST(BodyStepper, AStiffSpringAsksForAShorterStepAndRestoreGoesBack) {
  Stepped s;
  s.body.position = {0.0, 1.0, 0.0};
  s.body.velocity = {0.0, 10.0, 0.0};
  const auto spring = [](SimpleBody& b) {
    b.force = b.position * -10000.0;
    b.torque = {};
  };
  EXPECT_LT(s.Step(0.1, spring), 1.0);
  s.stepper.Restore();
  EXPECT_EQ(s.body.position.y, 1.0);
  EXPECT_EQ(s.body.velocity.y, 10.0);
  EXPECT_GE(s.Step(0.0001, spring), 1.0);
}

TEST(BodyStepper, GroundForcesPushUpOnlyTheCornersBelowThePlane) {
  SimpleBody body;
  const std::array<Vector3d, 2> corners{Vector3d{1.0, 0.0, 0.0}, Vector3d{-1.0, 0.0, 0.0}};
  body.position = {0.0, 0.05, 0.0};
  body.SetOrientation({0.0, 0.0, 0.1});  // rolled: one corner dips below y = 0.1
  ApplyGroundForces(body, corners, {0.0, 1.0, 0.0}, 0.1);
  EXPECT_GT(body.force.y, -9.81);   // gravity and a push
  EXPECT_NE(body.torque.LengthSquared(), 0.0);
  body.position.y = 10.0;
  ApplyGroundForces(body, corners, {0.0, 1.0, 0.0}, 0.1);
  EXPECT_DOUBLE_EQ(body.force.y, -9.81);  // gravity alone
  EXPECT_EQ(body.torque.LengthSquared(), 0.0);
}

}  // namespace
