// The once-a-second and 8 Hz upkeep of a computer-driven car: tyre wear,
// fuel, the table rebuilds, brake heat and the failure timers.
#include <gtest/gtest.h>

#include "bodysample.h"
#include "dynmanfixture.h"
#include "foundation/base/random.h"
#include "vehicle/definition/vehicledefinition.h"

namespace {

// Gives the tests a failure rate they can set, which InitFailureTimers then reads through the
// registered profile link.
class FailureProfile : public RecordingProfile {
 public:
  std::int32_t FailureRate() override { return rate; }
  std::int32_t rate = 0;
};

class UpkeepTest : public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    // Slot 5 gets control kind 1, the computer driver.
    Use(5, 1);
    FillSampleBody(Car());
    ASSERT_TRUE(Car().PrepareBodyModel());
    // Load and wear rate are set by hand after the body model is prepared, so that the tyre wear
    // does not hang on what the sample body settles to.
    for (BodyWheelState& wheel : Car().body.wheels) wheel.load = 2500.0f;
    for (BodyWheelParameters& wheel : Car().body.params.wheels) wheel.wearRate = 1e-6f;
    // A fixed seed makes the random draws behind rebuild times and failures repeatable.
    randomSource.Fill(5u, 5u);
  }
  Vehicle& Car() { return SlotAt(5).vehicle; }
  CarRules& Rules() { return SlotAt(5).Rules(); }

  FailureProfile failures;
  // Must stay declared after failures: members are destroyed in reverse order, so the link is gone
  // before the object it points to.
  LinkRegistration<VehicleProfile> failuresLink{failures};
};

TEST_F(UpkeepTest, AStandingCarDoesNotWearItsTyres) {
  Vehicle& car = Car();
  // Forward is negative z. Half a metre a second still counts as standing, so wear must stay at
  // exactly 1.0, the value of an unworn tyre, while 30 metres a second must lower it.
  car.SetVelocity({0.0f, 0.0f, -0.5f});
  car.UpdateWearAndFailures(1.0f);
  for (const BodyWheelState& wheel : car.body.wheels) EXPECT_EQ(wheel.wear, 1.0f);
  car.SetVelocity({0.0f, 0.0f, -30.0f});
  car.UpdateWearAndFailures(1.0f);
  for (const BodyWheelState& wheel : car.body.wheels) EXPECT_LT(wheel.wear, 1.0f);
}

TEST_F(UpkeepTest, RunningDryRetiresTheCarForFuelOnce) {
  Vehicle& car = Car();
  car.body.params.fuelUse = 1e-4f;
  // Less fuel than one second at this engine speed and full throttle uses, so the tank runs out
  // within the update and must stop at exactly 0, not below. The car then weighs its dry mass.
  car.fuel = 0.01f;
  car.engineSpeed = 600.0f;
  car.body.throttle = 1.0f;
  car.UpdateWearAndFailures(1.0f);
  EXPECT_EQ(car.fuel, 0.0f);
  EXPECT_EQ(Rules().dnfReason, 9);
  EXPECT_FLOAT_EQ(car.mass, car.dryMass);
  Rules().dnfReason = 0;  // a pit stop's fuel clears the reason
  car.UpdateWearAndFailures(1.0f);
  EXPECT_EQ(Rules().dnfReason, 0) << "an empty tank is told once";
}

TEST_F(UpkeepTest, TablesAreRebuiltEveryThreeAndAHalfToSevenAndAHalfSeconds) {
  Vehicle& car = Car();
  std::vector<double> rebuilds;
  float stored = car.lastTableRebuild;
  // Runs 120 seconds in steps of a tenth. The time is computed from the counter, not summed, so
  // rounding errors do not build up. A rebuild shows as a change of lastTableRebuild.
  for (int tenth = 0; tenth <= 1200; ++tenth) {
    car.lastUpdateTime = tenth * 0.1;
    car.UpdateWearAndFailures(0.1f);
    if (car.lastTableRebuild != stored) rebuilds.push_back(car.lastUpdateTime);
    stored = car.lastTableRebuild;
  }
  // Even with the longest accepted gap of 7.6 seconds, 15 rebuilds take 114 seconds and so fit
  // into the 120.
  ASSERT_GT(rebuilds.size(), 14u);
  for (std::size_t k = 1; k < rebuilds.size(); ++k) {
    // The lower bound leaves room for rounding. The upper one adds a whole tenth to 7.5, because a
    // rebuild that falls due between two updates happens at the later one.
    EXPECT_GE(rebuilds[k] - rebuilds[k - 1], 3.5 - 1e-3);
    EXPECT_LE(rebuilds[k] - rebuilds[k - 1], 7.6);
  }
}

TEST_F(UpkeepTest, FailureRatesNoneAndSeasonKeepEveryTimer) {
  VehicleDefinition definition;
  // Rates 0 and 3 must leave all timers at kNever, whereas rate 1 below draws a finite time for
  // each.
  for (const std::int32_t rate : {0, 3}) {
    failures.rate = rate;
    Car().InitFailureTimers(definition);
    for (const float timer : Car().upkeep.failureTimers) EXPECT_EQ(timer, VehicleUpkeep::kNever) << rate;
  }
  failures.rate = 1;
  randomSource.Fill(9u, 9u);
  Car().InitFailureTimers(definition);
  const auto first = Car().upkeep.failureTimers;
  for (const float timer : first) {
    EXPECT_GT(timer, 0.0f);
    EXPECT_LT(timer, 50000.0f);
  }
  // The source is filled again because the first call has already used up some of its numbers.
  randomSource.Fill(9u, 9u);
  Car().InitFailureTimers(definition);
  EXPECT_EQ(Car().upkeep.failureTimers, first) << "the same seed, the same failures";
}

TEST_F(UpkeepTest, ABrakeFailureWaitsUntilTheCarBrakesAtSpeed) {
  Vehicle& car = Car();
  const float front = car.body.params.frontBrake;
  const float rear = car.body.params.rearBrake;
  // Runs out within the first one-second update. At 5 metres a second the car is too slow for the
  // brakes to fail, so the timer is held at 0 and the failure is tried again on later updates
  // until the car is both fast and braking.
  car.upkeep.failureTimers[VehicleUpkeep::kBrakes] = 0.5f;
  car.SetVelocity({0.0f, 0.0f, -5.0f});
  car.inputs.brake = 1.0f;
  car.UpdateWearAndFailures(1.0f);
  EXPECT_EQ(car.upkeep.failureTimers[VehicleUpkeep::kBrakes], 0.0f) << "re-armed";
  EXPECT_EQ(car.upkeep.failureState, VehicleUpkeep::kSound);
  car.SetVelocity({0.0f, 0.0f, -20.0f});
  car.inputs.brake = 0.0f;
  car.UpdateWearAndFailures(1.0f);
  EXPECT_EQ(car.upkeep.failureState, VehicleUpkeep::kSound) << "not braking";
  car.inputs.brake = 1.0f;
  car.UpdateWearAndFailures(1.0f);
  EXPECT_EQ(car.upkeep.failureState, VehicleUpkeep::kTerminal);
  EXPECT_EQ(Rules().dnfReason, 5);
  // The failure cuts one axle's brake to a 32nd and leaves the other as it was. Which axle is hit
  // is left to chance, so either passes, but not both together. Dividing by 32 is exact in binary
  // floating point, so plain equality works.
  const bool frontFailed = car.body.params.frontBrake == front / 32.0f && car.body.params.rearBrake == rear;
  const bool rearFailed = car.body.params.rearBrake == rear / 32.0f && car.body.params.frontBrake == front;
  EXPECT_TRUE(frontFailed || rearFailed);
}

TEST_F(UpkeepTest, NoFailureBeforeTheStartOrAfterTheFlag) {
  Vehicle& car = Car();
  car.SetVelocity({0.0f, 0.0f, -20.0f});
  car.inputs.brake = 1.0f;
  car.upkeep.failureTimers[VehicleUpkeep::kBrakes] = 0.5f;
  // With this finish status the countdown itself must stand still: the timer keeps its 0.5
  // although the car brakes at 20 metres a second, which would otherwise bring the failure.
  Rules().finishStatus = 1;
  car.UpdateWearAndFailures(1.0f);
  EXPECT_EQ(car.upkeep.failureTimers[VehicleUpkeep::kBrakes], 0.5f);
  EXPECT_EQ(car.upkeep.failureState, VehicleUpkeep::kSound);
}

TEST_F(UpkeepTest, BrakesHeatWhenBrakingAndCoolTowardsTheAir) {
  Vehicle& car = Car();
  // Heating and cooling have one entry per axle, while torque, spin, temperature and glow are kept
  // per wheel.
  car.upkeep.brakeHeating = {1e-3f, 1e-3f};
  car.upkeep.brakeCoolingAtRest = {0.01f, 0.01f};
  car.upkeep.brakeCoolingPerSpeed = {1e-4f, 1e-4f};
  car.upkeep.glowStart.fill(600.0f);
  car.upkeep.glowScale.fill(0.01f);
  for (std::size_t w = 0; w < 4; ++w) {
    car.body.wheels[w].brakeTorque = 2000.0f;
    car.wheels[w].spin = 60.0f;
  }
  const float before = car.upkeep.brakeTemperature[0];
  // Forty ticks of an eighth of a second are five seconds of braking.
  for (int tick = 0; tick < 40; ++tick) car.UpdateBrakeTemperatures(0.125f);
  EXPECT_GT(car.upkeep.brakeTemperature[0], before + 100.0f);
  EXPECT_EQ(car.upkeep.brakeTemperature[0], car.upkeep.brakeTemperature[1]) << "one value per axle";
  EXPECT_GT(car.upkeep.glow[0], 0.0f);
  for (BodyWheelState& wheel : car.body.wheels) wheel.brakeTorque = 0.0f;
  const float hot = car.upkeep.brakeTemperature[0];
  for (int tick = 0; tick < 40; ++tick) car.UpdateBrakeTemperatures(0.125f);
  EXPECT_LT(car.upkeep.brakeTemperature[0], hot);
  // Cooling approaches the air's temperature from above, so after five seconds the brake is cooler
  // than before but has not dropped to the air's level.
  EXPECT_GT(car.upkeep.brakeTemperature[0], 293.16f);
}

}  // namespace
