// The car object: set-up from the definition, control hand-over, updates by
// control kind, placement and recovery.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dynmanfixture.h"

namespace {

using VehicleTest = DynManFixture;

TEST_F(VehicleTest, PassesPerTickAreHeldToOneToSixtyFour) {
  Use(5, 1);
  struct Case {
    std::int32_t inFile;
    std::int32_t passes;
  };
  // Values below and above the range are pulled to its ends, and 8 passes through. A tick is a
  // 40th of a second, so 8 passes give a step of 1/320 second.
  for (const Case& c : {Case{0, 1}, Case{100, 64}, Case{8, 8}}) {
    parts.passesInFile = c.inFile;
    ASSERT_EQ(SlotAt(5).vehicle.InitFromDefinition(0), 0);
    EXPECT_EQ(SlotAt(5).vehicle.passes, c.passes);
    EXPECT_FLOAT_EQ(SlotAt(5).vehicle.passStep, 1.0f / (40.0f * c.passes));
  }
  EXPECT_EQ(parts.definitionNames.front(), "?|AI628_H_D_V");
}

TEST_F(VehicleTest, EmptySlotReadsNoDefinition) {
  // The call must fail before any definition is asked for, which the empty list of names shows.
  EXPECT_EQ(SlotAt(6).vehicle.InitFromDefinition(0), -1);
  EXPECT_TRUE(parts.definitionNames.empty());
}

TEST_F(VehicleTest, HotSwapCarriesTheCarThroughThePhaseOfTheTick) {
  // The slot is set up for both control kinds, kind 1 last, so the first swap goes to kind 0 and
  // the second back to kind 1.
  Use(2, 0);
  Use(2, 1);
  Vehicle& car = SlotAt(2).vehicle;
  car.worldVelocity = {0.0f, 0.0f, -36.0f};
  car.lastUpdateTime = 1.0;
  dynMan.stepCount = 17;
  SlotAt(2).SwapControl();
  EXPECT_EQ(SlotAt(2).ControlKind(), 0);
  // The expected value is 2 plus the new control kind: 2 here, and 3 after the swap back.
  EXPECT_EQ(SlotAt(2).controlSwapBits, 2);
  // The car is carried 7 steps of 1/360 second ahead, and at 36 metres a second that moves it 0.7
  // metres along negative z. Without this it would jump when the other control takes over.
  EXPECT_DOUBLE_EQ(car.lastUpdateTime, 1.0 + 7.0 / 360.0);
  EXPECT_FLOAT_EQ(car.position.z, -36.0f * 7.0f / 360.0f);

  // And back to the AI: the same phase is taken back.
  SlotAt(2).SwapControl();
  EXPECT_EQ(SlotAt(2).ControlKind(), 1);
  EXPECT_EQ(SlotAt(2).controlSwapBits, 3);
  EXPECT_DOUBLE_EQ(car.lastUpdateTime, 1.0);
  EXPECT_NEAR(car.position.z, 0.0f, 1e-5f);
}

TEST_F(VehicleTest, RemoteCarDropsAStaleDrawnState) {
  Use(8, 2);
  Vehicle& car = SlotAt(8).vehicle;
  struct Case {
    double time;
    bool cleared;
  };
  // The drawn state is stamped 0.0, so its age equals the update time: at 9 seconds it is kept, at
  // 10.5 it is cleared. The car's time moves on in both cases.
  for (const Case& c : {Case{9.0, false}, Case{10.5, true}}) {
    car.packedGraphics = {1, 2, 3, 4};
    car.graphicsStamp = 0.0;
    car.Update(c.time);
    EXPECT_EQ(car.packedGraphics[0] == 0, c.cleared) << c.time;
    EXPECT_EQ(car.lastUpdateTime, c.time);
  }
}

TEST_F(VehicleTest, ReturnToGarageOnlyFromHalfAMetreAway) {
  Use(9, 1);
  Vehicle& car = SlotAt(9).vehicle;
  struct Case {
    float offset;
    bool moved;
  };
  // The two offsets lie on either side of the limit, and exactly half a metre already counts as
  // away.
  for (const Case& c : {Case{0.49f, false}, Case{0.5f, true}}) {
    SlotAt(9).rules.returnedToGarage = false;
    car.PlaceAt(race.garage + Vector3{c.offset, 0.0f, 0.0f}, {}, false);
    car.ReturnToGarageSpot();
    EXPECT_EQ(SlotAt(9).rules.returnedToGarage, c.moved) << c.offset;
    EXPECT_EQ(car.ReferencePoint().x, c.moved ? race.garage.x : race.garage.x + c.offset) << c.offset;
  }
  game.sessionType = 10;  // never in a race
  car.PlaceAt({0.0f, 0.0f, 0.0f}, {}, false);
  car.ReturnToGarageSpot();
  EXPECT_EQ(car.ReferencePoint().x, 0.0f);
}

TEST_F(VehicleTest, CarOnItsRoofIsUprightedAfterFourSeconds) {
  Use(3, 1);
  profile.crashRecovery = 2;
  Vehicle& car = SlotAt(3).vehicle;
  // A roll of pi turns the car's up axis over, which makes m[1][1] negative.
  car.PlaceAt({10.0f, 1.0f, 5.0f}, {0.0f, 0.7f, std::numbers::pi_v<float>}, false);
  car.worldVelocity = {3.0f, 0.0f, 0.0f};
  // 32 calls of 0.125 add up to exactly 4 seconds, and the car still lies on its roof. The next
  // call takes it past the limit, so it is set upright and its speed is cleared.
  for (int call = 1; call <= 32; ++call) car.RecoveryUpdate(0.125f);
  EXPECT_LT(car.orientation.m[1][1], 0.0f);
  car.RecoveryUpdate(0.125f);
  EXPECT_FLOAT_EQ(car.orientation.m[1][1], 1.0f);
  EXPECT_NEAR(car.angles.y, 0.7f, 1e-5f);  // the heading is kept
  EXPECT_EQ(car.Speed(), 0.0f);
}

TEST_F(VehicleTest, OdometerAndStartingOffAtSpeed) {
  Use(1, 1);
  Vehicle& car = SlotAt(1).vehicle;
  car.SetForwardSpeed(30.0f);
  EXPECT_NEAR(car.worldVelocity.z, -30.0f, 1e-5f);
  EXPECT_EQ(car.gear, 6);
  EXPECT_NEAR(car.engineSpeed, 440.0f, 1e-3f);
  // One second at 30 metres a second adds 30 metres to the odometer.
  car.PerSecondUpdate(1.0f);
  EXPECT_NEAR(car.odometer, 30.0f, 1e-4f);
  EXPECT_GT(car.lastTableRebuild, -1e30f) << "the once-a-second upkeep rebuilt the tables";
  EXPECT_EQ(SlotAt(1).aidsUsed & 1, 1);

  car.SetForwardSpeed(1.0f);  // too slow for any gear: idle in neutral
  EXPECT_EQ(car.gear, 0);
  EXPECT_EQ(car.engineSpeed, car.definition.idleSpeed);
}

TEST_F(VehicleTest, CarThatTakesNoPartOnlyKeepsTheTime) {
  Use(2, 1);
  SlotAt(2).rules.takePart = false;
  // Set beforehand to show that the update clears it even for a car that is not simulated.
  SlotAt(2).vehicle.collisionFlag = true;
  SlotAt(2).vehicle.Update(3.0);
  EXPECT_FALSE(SlotAt(2).vehicle.collisionFlag);
  EXPECT_EQ(SlotAt(2).vehicle.lastUpdateTime, 3.0);
  EXPECT_EQ(parts.bodyTicks, 0);
}

}  // namespace
