// The player car's aerodynamics: the drag box and yaw kernels, settings and
// damage, and the forces of one evaluation on the chassis.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "physics/rigidbody.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/playercar/aerobox.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/playercar/yawfactor.h"

namespace {

// Checks the aerodynamic kernels alone against hand-worked forces, then the whole path on a player
// car. SetupAero turns the definition and the setup into coefficients, ApplySetting and the damage
// calls change them, and ApplyAeroForces uses them with the chassis's motion and the contact
// heights to put force and torque on the chassis. The car moves forward along negative z with y
// up, so drag is a positive z force and downforce a negative y one. The chassis pointer has to be
// set before forces are applied.
constexpr double kDegree = std::numbers::pi / 180.0;

// Each direction's vector is multiplied by the square of the speed that way; Fore carries
// downforce as well as drag. Without rake the four rake groups keep their defaults, and Setup then
// leaves hasRake at 0.
AeroRake SampleRake(bool withRake) {
  AeroRake rake;
  rake.Left = {-0.5, 0.0, 0.0};
  rake.Right = {0.5, 0.0, 0.0};
  rake.Up = {0.0, -0.3, 0.0};
  rake.Down = {0.0, 0.3, 0.0};
  rake.Aft = {0.0, 0.0, -0.2};
  rake.Fore = {0.0, -0.8, 0.4};
  rake.Rot = {0.1, 0.2, 0.3};
  if (withRake) {
    // A linear value per degree, a quadratic one per degree squared, and the limit of the angle in
    // degrees, negative for the Pos groups.
    rake.NegRakeDrag = {0.01, 0.001, 5.0};
    rake.PosRakeDrag = {0.02, 0.0, -3.0};
    rake.NegRakeLift = {0.03, 0.0, 4.0};
    rake.PosRakeLift = {0.01, 0.0, -4.0};
  }
  return rake;
}

TEST(AeroBoxTest, RakeTermsOnlyWithRakeValues) {
  // Air from the front and from below at a steep angle.
  const Vector3d v{0.0, -8.0, -30.0};
  Vector3d plain, plainTorque, raked, rakedTorque;
  AeroBox box;
  box.Setup(SampleRake(false));
  ASSERT_EQ(box.hasRake, 0);
  box.Evaluate(v, -30.0, {2.0, -1.0, 0.0}, plain, plainTorque);
  EXPECT_DOUBLE_EQ(plain.x, 0.0);
  // Down acts on the 8 m/s and Fore on the 30 m/s: 19.2 - 720 = -700.8.
  EXPECT_DOUBLE_EQ(plain.y, 0.3 * 64.0 - 0.8 * 900.0);
  EXPECT_DOUBLE_EQ(plain.z, 0.4 * 900.0);
  EXPECT_EQ(plainTorque, (Vector3d{-0.1 * 4.0, 0.2 * 1.0, 0.0})) << "opposes the rotation";

  box.Setup(SampleRake(true));
  ASSERT_EQ(box.hasRake, 1);
  box.Evaluate(v, -30.0, {}, raked, rakedTorque);
  // Drag angle atan(-8 / -30) > 0: the Neg group, limited to 5 degrees.
  const double drag = 5.0 * kDegree;
  // The angle is about 14.9 degrees, cut to 5. The long constants are 180 / pi and its square,
  // which turn radians into degrees: (0.01 * 5 + 0.001 * 25) * 900 = 67.5, leaving 360 - 67.5 =
  // 292.5.
  EXPECT_NEAR(raked.z, plain.z - (0.01 * 57.29577951308232 + 0.001 * 3282.806350011744 * drag) * drag * 900.0, 1e-9);
  // Lift angle atan(-8 / -30) > 0 too, limited to 4 degrees.
  const double lift = 4.0 * kDegree;
  // 0.03 * 4 * 900 = 108 more downforce.
  EXPECT_NEAR(raked.y, plain.y - 0.03 * 57.29577951308232 * lift * 900.0, 1e-9);
}

TEST(YawFactorTest, RisesToThePeakAndFallsBack) {
  YawFactor yaw;
  yaw.Setup(0.0, 10.0 * kDegree, 1.5);
  struct Case {
    double yawDegrees;
    double factor;
  };
  // The factor climbs evenly to 1.5 at 10 degrees, so 5 degrees gives 1.25. It is back at 1 by
  // twice the peak angle and stays there.
  for (const Case c : {Case{0.0, 1.0}, Case{5.0, 1.25}, Case{10.0, 1.5}, Case{20.0, 1.0}, Case{35.0, 1.0}}) {
    const double b = -20.0;  // forward
    const double a = -b * std::tan(c.yawDegrees * kDegree);
    EXPECT_NEAR(yaw.Evaluate(a, b), c.factor, 1e-12) << c.yawDegrees;
  }
  // Sideways loss: full for air from the side.
  yaw.Setup(0.4, 0.0, 1.0);
  EXPECT_DOUBLE_EQ(yaw.Evaluate(0.0, -10.0), 1.0);
  EXPECT_DOUBLE_EQ(yaw.Evaluate(10.0, 0.0), 0.6);
  // Still air has no yaw angle, and the factor must then be 1 and not NaN.
  EXPECT_DOUBLE_EQ(yaw.Evaluate(0.0, 0.0), 1.0);
}

class PlayerAeroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.FrontWingPresent = true;
    d.FWLiftParams = {-0.5, -0.1, 0.0};
    d.FWDragParams = {0.2, 0.05, 0.0};
    d.RearWingPresent = true;
    d.RWLiftParams = {-0.8, -0.1, 0.0};
    d.RWDragParams = {0.3, 0.05, 0.0};
    d.BodyDragBase = 0.35;
    d.BodyMaxHeight = 0.1;
    d.BodyDragHeightAvg = 1.0;
    d.BodyDragHeightDiff = 2.0;
    d.bodyRake = SampleRake(false);
    d.RadiatorDrag = 0.01;
    d.RadiatorLift = 0.02;
    d.DiffuserPresent = true;
    d.DiffuserBase = {-1.0, 0.0, 0.0};
    d.DiffuserLimits = {0.0, 0.2, 0.02};
    d.DiffuserRake = {0.0, 0.0, 0.0};
    d.DiffuserStall = {0.0, 0.0};
    d.DiffuserCenter = {0.0, 0.1, 1.0};
    for (int side = 0; side < 2; ++side) {
      FenderDefinition& f = d.fenders[static_cast<std::size_t>(side)];
      f.FenderPresent = true;
      f.FenderDragParams = {0.05, 0.0, 0.0};
      f.FenderLiftParams = {-0.1, 0.0, 0.0};
      f.FenderCenter = {side == 0 ? 0.8 : -0.8, 0.3, -1.5};
    }
    // With no choice made a setting has its Min, so the wing runs at 2 and the radiator at 1. The
    // radiator's last choice is 1 + 3 * 1 = 4.
    setup.General(VehicleSetup::kFW).Min = 2.0;
    setup.General(VehicleSetup::kRadiator).Min = 1.0;
    setup.General(VehicleSetup::kRadiator).Step = 1.0;
    setup.General(VehicleSetup::kRadiator).Count = 4;
    car.SetupAero(setup, d);
    body.Init("body", 1000.0, {1000.0, 1000.0, 1000.0});
    body.orientation = Matrix3d::Identity();
    // The world inertia depends on the orientation, so it is refreshed after that is set.
    body.UpdateWorldInertia();
    car.chassis = &body;
  }

  VehicleDefinition d;
  VehicleSetup setup;
  HDVehicle car;
  RigidBody body;
};

TEST_F(PlayerAeroTest, SettingsSetTheCoefficients) {
  // A constant plus a slope times the setting: -0.5 - 0.1 * 2.
  EXPECT_DOUBLE_EQ(car.aero.frontWing.liftCoefficient, -0.5 - 0.2);
  EXPECT_DOUBLE_EQ(car.aero.frontWing.box.directions[AeroBox::kFore].z, 0.2 + 0.1);
  EXPECT_DOUBLE_EQ(car.aero.radiatorMax, 4.0);
  EXPECT_DOUBLE_EQ(car.aero.bodyDrag, 0.01 + 0.35);
  car.ApplySetting(HDVehicle::kFWSetting, 4.0);
  EXPECT_DOUBLE_EQ(car.aero.frontWing.liftCoefficient, -0.5 - 0.4);
  car.ApplySetting(HDVehicle::kRadiatorSetting, 3.0);
  EXPECT_DOUBLE_EQ(car.aero.bodyDrag, 0.03 + 0.35);
  // The radiator's lift is added to the body box as well: 0.02 * 3 - 0.8 = -0.74.
  EXPECT_DOUBLE_EQ(car.aero.body.directions[AeroBox::kFore].y, 0.06 - 0.8);
  EXPECT_DOUBLE_EQ(car.aero.cooling, 0.00019 * 3.0 + 0.00047);
  car.ApplySetting(HDVehicle::kLeftFenderFlareSetting, 1.0);
  EXPECT_DOUBLE_EQ(car.aero.fenders[0].dragCoefficient, 0.05);
}

TEST_F(PlayerAeroTest, DamageStopsAtItsLimits) {
  struct Case {
    double amount;
    double lift;  // rise of the front wing's lift constant
    double drag;
  };
  // At the rate of the first case an amount of 2 would add 0.46 and 0.36; the limits hold it to
  // 0.25 and 0.2.
  for (const Case c : {Case{0.5, 0.115, 0.09}, Case{2.0, 0.25, 0.2}}) {
    // Damage adds up on the car, so each case starts from a fresh set-up.
    car.SetupAero(setup, d);
    car.DamageFrontWing(c.amount);
    EXPECT_NEAR(car.aero.frontWing.lift[0] - -0.5, c.lift, 1e-12) << c.amount;
    EXPECT_NEAR(car.aero.frontWing.drag[0] - 0.2, c.drag, 1e-12) << c.amount;
    EXPECT_NEAR(car.aero.frontWing.liftCoefficient, -0.5 + c.lift - 0.2, 1e-12) << "applied at once";
  }
  car.SetupAero(setup, d);
  car.AeroImpactRear(10.0);
  EXPECT_NEAR(car.aero.rearWing.drag[0] - 0.3, 0.2, 1e-12);
  EXPECT_NEAR(car.aero.DiffuserBase[0] - -1.0, 0.4, 1e-12);
  car.AeroImpactFront(1.0);
  // The rear impact before it has left the body's drag alone, so the whole rise of 0.135 comes
  // from the front.
  EXPECT_NEAR(car.aero.bodyDragBase - (0.35 + 0.0), 0.18 * 0.75, 1e-12);
  EXPECT_NEAR(car.aero.bodyDrag, car.aero.bodyDragBase + 0.01, 1e-12) << "the radiator's drag re-applied";
}

TEST_F(PlayerAeroTest, OnlyAirFromTheFrontReachesDiffuserAndFenders) {
  // Without wings and body drag, only the diffuser and the fenders act.
  car.aero.frontWing.present = car.aero.rearWing.present = 0;
  car.aero.body = AeroBox{};
  car.contactHeights = {0.05, 0.05, 0.05, 0.05};
  struct Case {
    const char* name;
    double forwardSpeed;
    bool force;
  };
  for (const Case c : {Case{"driving", 40.0, true}, Case{"standing", 0.0, false}, Case{"reversing", -5.0, false}}) {
    body.velocity = {0.0, 0.0, -c.forwardSpeed};
    // Cleared so that the result is this evaluation's alone.
    body.force = body.torque = {};
    car.ApplyAeroForces();
    EXPECT_EQ(body.force.y < 0.0, c.force) << c.name;
    EXPECT_EQ(body.force.z > 0.0, c.force) << c.name;
    if (!c.force) {
      EXPECT_EQ(body.force, Vector3d{}) << c.name;
    }
  }
}

TEST_F(PlayerAeroTest, RideHeightsAndRamPressureWithoutWake) {
  // The front pair averages below 0 and reads 0; the rear pair lies above BodyMaxHeight and reads
  // 0.1.
  car.contactHeights = {-0.02, 0.0, 0.3, 0.5};
  body.velocity = {1.0, 0.0, -50.0};
  body.SetAngularVelocity({0.0, 0.3, 0.0});
  car.ApplyAeroForces();
  EXPECT_EQ(car.aero.frontRideHeight, 0.0);
  EXPECT_EQ(car.aero.rearRideHeight, 0.1);
  // The difference of the heights, 0.1, counts with 2.0 and their mean, 0.05, with 1.0: 0.2 + 0.05
  // + 0.36 = 0.61.
  EXPECT_DOUBLE_EQ(car.aero.bodyDragInUse, 0.1 * 2.0 + 0.05 * 1.0 + car.aero.bodyDrag);
  // The intake's speed along the car: the chassis's plus the turn at its point.
  const Vector3d ram = car.aero.ramCenter;
  // Turning at 0.3 rad/s about y moves a point at x by -0.3 * x along z, which is +0.3 * x
  // forward. The sideways 1 m/s adds nothing.
  EXPECT_DOUBLE_EQ(car.aero.ramPressure, 50.0 - 0.3 * -ram.x);
  EXPECT_TRUE(std::isfinite(body.force.x) && std::isfinite(body.torque.y));
}

}  // namespace
