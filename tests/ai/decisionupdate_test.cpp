// The decision step: command smoothing, the look-ahead entry chosen by
// speed, and a blocked line change turning back.
#include <gtest/gtest.h>

#include <cfloat>

#include "decisionrig.h"

namespace {

using DecisionUpdateTest = DecisionRig;

TEST_F(DecisionUpdateTest, CommandsAreSmoothed) {
  struct Step {
    float throttle;
    float brake;
    float throttleOut;
    float brakeOut;
  };
  // A throttle of 1 three times, then 0; a brake of 1 passes at once and
  // is released smoothly.
  const Step steps[] = {
      {1.0f, 0.0f, 0.5f, 0.0f},          {1.0f, 0.0f, 5.0f / 6.0f, 0.0f}, {1.0f, 0.0f, 1.0f, 0.0f},
      {0.0f, 0.0f, 0.5f, 0.0f},          {0.0f, 0.0f, 1.0f / 6.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
      {0.0f, 1.0f, 0.0f, 1.0f},          {0.0f, 0.0f, 0.0f, 1.0f / 3.0f},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(k);
    driver.throttle = steps[k].throttle;
    driver.brake = steps[k].brake;
    driver.ApplyCommands();
    EXPECT_NEAR(car.throttle, steps[k].throttleOut, 1e-6f);
    EXPECT_NEAR(car.brake, steps[k].brakeOut, 1e-6f);
  }
}

TEST_F(DecisionUpdateTest, CommandsReachTheCarFiniteAndInRange) {
  driver.steer = std::nanf("");
  driver.throttle = 5.0f;
  driver.brake = -2.0f;
  for (int k = 0; k < 3; ++k) driver.ApplyCommands();
  EXPECT_EQ(car.steer, 0.0f);
  EXPECT_LE(car.throttle, 1.0f);
  EXPECT_GE(car.brake, 0.0f);
  driver.steer = 3.0f;
  driver.ApplyCommands();
  EXPECT_EQ(car.steer, 1.0f);
}

TEST_F(DecisionUpdateTest, AimIndexBySpeedBand) {
  const std::int32_t words[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  driver.SetDefinitionWords(words);
  struct Case {
    const char* name;
    float speed;
    std::int32_t state;
    float extension;
    std::int32_t index;
    float fraction;
  };
  const Case cases[] = {
      {"standing", 0.0f, AIState::Racing, 0.0f, 0, 0.0f},
      {"below the first band", 5.0f, AIState::Racing, 0.0f, 0, 0.5f},
      {"between bands", 15.0f, AIState::Racing, 0.0f, 1, 0.5f},
      {"on a band", 20.0f, AIState::Racing, 0.0f, 2, 0.0f},
      {"above every band", 85.0f, AIState::Racing, 0.0f, 8, 0.0f},
      {"half speed to the grid spot", 30.0f, AIState::FormationToGridSpot, 0.0f, 1, 0.5f},
      {"extension carries on", 15.0f, AIState::Racing, 0.75f, 2, 0.25f},
      {"extension capped at 2", 5.0f, AIState::Racing, 5.0f, 1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    car.speed = c.speed;
    driver.TrackPath();
    driver.SetState(c.state);
    driver.aimExtension = c.extension;
    ASSERT_TRUE(driver.DecideState());
    EXPECT_EQ(driver.aimIndex, c.index);
    EXPECT_NEAR(driver.aimFraction, c.fraction, 1e-5f);
  }
}

TEST_F(DecisionUpdateTest, BlockedLineChangeTurnsBackAfterTwoSeconds) {
  struct Case {
    const char* name;
    std::int32_t branch;
    bool turnsBack;
  };
  for (const Case& c : {Case{"on the track", 0, true}, Case{"on the pit lane", 1, false}}) {
    SCOPED_TRACE(c.name);
    driver.drivingLines = 2;
    driver.SelectLine(8);
    ASSERT_TRUE(driver.ChangeLine(9, 0.005f, true, 0.0f));
    driver.SetState(AIState::Racing);
    for (int k = 0; k < 40; ++k) {
      Tick();
      ASSERT_TRUE(driver.DecideState());
    }
    const float blend = driver.lineBlend;
    EXPECT_NEAR(blend, 0.8f, 1e-4f);
    driver.lineChangeBlocked = true;
    driver.branchId = c.branch;
    // Blocked for 2 s (80 steps) the change stays; a step later it turns.
    for (int k = 0; k < 79; ++k) {
      Tick();
      driver.branchId = c.branch;
      ASSERT_TRUE(driver.DecideState());
    }
    EXPECT_EQ(driver.lineCode, 9);
    for (int k = 0; k < 3; ++k) {
      Tick();
      driver.branchId = c.branch;
      ASSERT_TRUE(driver.DecideState());
    }
    if (c.turnsBack) {
      EXPECT_EQ(driver.lineCode, 8);
      EXPECT_EQ(driver.prevLineCode, 9);
    } else {
      EXPECT_EQ(driver.lineCode, 9);
      EXPECT_NEAR(driver.lineBlend, blend, 1e-6f);
    }
    driver.lineChangeBlocked = false;
    driver.branchId = 0;
  }
}

TEST_F(DecisionUpdateTest, WaitingStatesStandStill) {
  field.sessionType = 10;
  field.now = 1.0f;
  driver.TrackPath();
  driver.garageLeaveAt = 100.0f;
  driver.SetState(AIState::WaitInGarage);
  car.throttle = 1.0f;
  driver.Update();
  EXPECT_EQ(car.brake, 1.0f);
  EXPECT_EQ(car.throttle, 0.0f);
  EXPECT_EQ(driver.state, AIState::WaitInGarage);
}

TEST_F(DecisionUpdateTest, PlayerCarIsLeftAlone) {
  car.controlKind = 0;
  driver.SetState(AIState::Racing);
  car.throttle = 0.3f;
  driver.Update();
  EXPECT_EQ(car.throttle, 0.3f);
  EXPECT_EQ(driver.lastControlKind, 0);
}

// Two seconds after the line, once the flag is out, a car that has taken
// it asks for its stop; one that crossed the line just before the flag
// races its last lap. The run's end is disarmed once handled.
TEST_F(DecisionUpdateTest, LapCheckAfterTheLine) {
  struct Case {
    std::int32_t phase;
    std::int32_t finishStatus;
    std::int32_t state;
  };
  const Case cases[] = {
      {8, 1, AIState::ToPitEntry},  // finished
      {8, 3, AIState::ToPitEntry},  // disqualified
      {8, 0, AIState::Racing},      // still on its last lap
      {5, 0, AIState::Racing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "phase " << c.phase << " finish status " << c.finishStatus);
    field.sessionPhase = c.phase;
    race.finishStatus = c.finishStatus;
    driver.now = field.now;
    driver.SetState(AIState::Racing);
    driver.HandleEvent(AIEvent::FinishLine);
    driver.TickChecks();
    EXPECT_EQ(driver.state, AIState::Racing);
    driver.now = field.now + 2.1f;
    driver.TickChecks();
    EXPECT_EQ(driver.state, c.state);
    EXPECT_EQ(driver.runEndAt, FLT_MAX);
    driver.SetWantedBranch(0);
  }
}

TEST_F(DecisionUpdateTest, FiveSecondCheck) {
  // A retired car that has stopped parks.
  race.finishStatus = 2;
  driver.SetState(AIState::Racing);
  driver.nextTickAt = -1.0f;
  driver.TickChecks();
  EXPECT_EQ(driver.state, AIState::Parked);
  EXPECT_FLOAT_EQ(driver.nextTickAt, driver.now + 5.0f);

  // With more than one line the preferred line is drawn anew every 360 s.
  race.finishStatus = 0;
  driver.drivingLines = 3;
  driver.SetState(AIState::Racing);
  driver.preferredLine = 0;
  driver.now = 1.0f;
  driver.HealthCheck();
  EXPECT_TRUE(driver.preferredLine == 7 || driver.preferredLine == 8 || driver.preferredLine == 9 ||
              driver.preferredLine == 10);
  EXPECT_FLOAT_EQ(driver.preferredLineDrawAt, driver.now + 360.0f);

  // A car out of action is disabled unless parked.
  car.damage = 2;
  driver.HealthCheck();
  EXPECT_EQ(driver.state, AIState::Disabled);
  driver.SetState(AIState::Parked);
  driver.HealthCheck();
  EXPECT_EQ(driver.state, AIState::Parked);
}

}  // namespace
