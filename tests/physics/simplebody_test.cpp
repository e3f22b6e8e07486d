/*
 * Checks a simple rigid body whose position and orientation advance by separately stored step
 * velocities, while forces change the current velocity. The cases run from the state after a
 * reset, through integration, to the relations between spin, angular momentum, orientation, force
 * and torque. Step velocities are refreshed by an explicit copy, so a caller has to make that copy
 * before integrating for the current motion to move the body.
 */
#include "physics/simplebody.h"

#include <gtest/gtest.h>

#include "physicsexpect.h"

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(SimpleBodyTest, ResetGivesAUnitBodyAtRest) {
  SimpleBody body;
  // Values away from the defaults, so that the checks on these fields show the work of Reset and
  // not of the constructor.
  body.position = {1, 2, 3};
  body.velocity = {4, 5, 6};
  body.mass = 7;
  body.SetOrientation({0.1, 0.2, 0.3});
  body.Reset();
  EXPECT_EQ(body.mass, 1.0);
  EXPECT_EQ(body.inverseMass, 1.0);
  EXPECT_EQ(body.inertia, (Vector3d{1, 1, 1}));
  EXPECT_EQ(body.inverseInertia, (Vector3d{1, 1, 1}));
  EXPECT_EQ(body.orientation, Matrix3d::Identity());
  EXPECT_EQ(body.worldInverseInertia, Matrix3d::Identity());
  for (const Vector3d* v : {&body.position, &body.velocity, &body.angularVelocity, &body.angularMomentum,
                            &body.stepVelocity, &body.stepAngularVelocity, &body.force, &body.torque}) {
    EXPECT_EQ(*v, (Vector3d{}));
  }
  // Every body shares the same read-only default tables.
  const SimpleBody other;
  ASSERT_NE(body.parameterTable1, nullptr);
  EXPECT_EQ(body.parameterTable1, other.parameterTable1);
  EXPECT_EQ(body.parameterTable2, other.parameterTable2);
  EXPECT_NE(body.parameterTable1, body.parameterTable2);
  EXPECT_EQ(body.parameterTable1[SimpleBody::kParameterTableLength - 1], 0.0);
}

TEST(SimpleBodyTest, IntegrationMovesWithTheStepVelocitiesOnly) {
  SimpleBody body;
  body.velocity = {3, 0, 0};
  body.force = {0, -9.81, 0};
  body.Integrate(0.5);
  // Without CopyToPreviousState the step velocity is still zero.
  EXPECT_EQ(body.position, (Vector3d{}));
  EXPECT_EQ(body.orientation, Matrix3d::Identity());
  ExpectNear(body.velocity, {3, -4.905, 0}, 1e-15);

  body.SetSpin({0, 0, kPi});
  // The copy must follow SetSpin: taken earlier, it would leave the step spin at zero and the
  // orientation would not turn.
  CopyToPreviousState(body);
  EXPECT_EQ(body.stepVelocity, body.velocity);
  EXPECT_EQ(body.stepAngularVelocity, body.angularVelocity);
  body.force = {};
  body.Integrate(0.5);
  // The step velocity {3, -4.905, 0} times 0.5 s, from the origin.
  ExpectNear(body.position, {1.5, -2.4525, 0}, 1e-15);
  // Half a second at pi rad/s about z: a quarter turn, x goes to y.
  ExpectNear(body.orientation.Column(0), {0, 1, 0}, 1e-15);
}

TEST(SimpleBodyTest, SpinOrientationAndForcesKeepTheirRelations) {
  SimpleBody body;
  // Both fields are written directly, so they must be kept reciprocal by hand (1/4 = 0.25). The
  // moments differ because with equal ones a new orientation would leave the spin unchanged.
  body.inertia = {1, 2, 4};
  body.inverseInertia = {1, 0.5, 0.25};
  body.SetOrientation({0.4, -0.3, 1.1});
  body.SetSpin({0.5, -1, 2});
  // The angular momentum and the spin agree through the world inertia.
  ExpectNear(body.worldInverseInertia.Transform(body.angularMomentum), {0.5, -1, 2}, 1e-14);

  // A new orientation keeps the angular momentum and turns the spin.
  const Vector3d momentum = body.angularMomentum;
  body.SetOrientation({-1.0, 0.2, 0.0});
  EXPECT_EQ(body.angularMomentum, momentum);
  ExpectNear(body.angularVelocity, body.worldInverseInertia.Transform(momentum), 0);
  EXPECT_GT((body.angularVelocity - Vector3d{0.5, -1, 2}).Length(), 0.1);

  // Torque is offset x force: y x 2x gives -2 about z, then z x 3y gives -3 about x.
  body.AddForceAtOffset({0, 1, 0}, {2, 0, 0});
  body.AddForceAtOffset({0, 0, 1}, {0, 3, 0});
  EXPECT_EQ(body.force, (Vector3d{2, 3, 0}));
  EXPECT_EQ(body.torque, (Vector3d{-3, 0, -2}));

  Vector3d local, world;
  body.WorldToLocal({1, 2, 3}, local);
  body.LocalToWorld(local, world);
  ExpectNear(world, {1, 2, 3}, 1e-15);
}

}  // namespace
