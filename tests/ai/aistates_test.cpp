// AI states: the driving events, the standing cars' reactions to the
// session phases and the staggered launch revving.
#include <gtest/gtest.h>

#include "decisionrig.h"

namespace {

using AIStatesTest = DecisionRig;

TEST_F(AIStatesTest, PitExitLineByCaution) {
  struct Case {
    const char* name;
    std::int32_t before;
    std::int32_t yellow;
    std::int32_t after;
  };
  const Case cases[] = {
      {"caution during the stop", AIState::PitLane, 2, AIState::CautionSecondLine},
      {"green track", AIState::PitLane, 0, AIState::Racing},
      {"a local yellow only", AIState::PitLane, 1, AIState::Racing},
      {"formation lap keeps its state", AIState::FormationRolling, 2, AIState::FormationRolling},
      {"an idle car ignores the line", AIState::Idle, 2, AIState::Idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field.yellowState = c.yellow;
    driver.SetState(c.before);
    driver.pitApproach = 1;
    driver.pitApproachArmed = 1;
    driver.HandleEvent(AIEvent::PitExit);
    EXPECT_EQ(driver.state, c.after);
    if (c.before != AIState::Idle) {
      EXPECT_EQ(driver.pitApproach, 0);
      EXPECT_EQ(driver.pitApproachArmed, 0);
      EXPECT_EQ(driver.speedHint, 500.0f);
    }
  }
}

TEST_F(AIStatesTest, CautionChangeByRaceState) {
  struct Case {
    const char* name;
    std::int32_t raceState;
    std::int32_t phase;
    std::int32_t place;
    std::int32_t before;
    std::int32_t after;
    float limit;
  };
  field.formationSpeed = 25.0f;
  const Case cases[] = {
      {"released at the green: caps lifted, state kept", 9, 5, 3, AIState::FormationToLine, AIState::FormationToLine,
       500.0f},
      {"green again: caution line races", 5, 5, 3, AIState::CautionSecondLine, AIState::Racing, 500.0f},
      {"green again: others hold their lane", 5, 5, 3, AIState::CautionFirstLine, AIState::HoldLane, 500.0f},
      {"caution: into the second line", 10, 6, 3, AIState::Racing, AIState::CautionSecondLine, 25.0f},
      {"caution: a car in the pit lane stays", 10, 6, 3, AIState::PitLane, AIState::PitLane, 25.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    race.raceState = c.raceState;
    race.place = c.place;
    field.sessionPhase = c.phase;
    driver.SetState(c.before);
    driver.limitSpeed = 12.0f;
    driver.speedHint = 12.0f;
    driver.HandleEvent(AIEvent::CautionChanged);
    EXPECT_EQ(driver.state, c.after);
    EXPECT_EQ(driver.limitSpeed, c.limit);
  }
  // Released at the green also lifts the speed hint.
  race.raceState = 9;
  driver.speedHint = 12.0f;
  driver.HandleEvent(AIEvent::CautionChanged);
  EXPECT_EQ(driver.speedHint, 500.0f);
}

TEST_F(AIStatesTest, FinishLineHandsOverStates) {
  field.now = 10.0f;
  driver.raceStartFlag = 1;
  driver.SetState(AIState::HoldLane);
  driver.HandleEvent(AIEvent::FinishLine);
  EXPECT_EQ(driver.state, AIState::Racing);
  EXPECT_EQ(driver.raceStartFlag, 0);
  EXPECT_EQ(driver.adjustHoldDistance, field.startHoldDistance);
  EXPECT_FLOAT_EQ(driver.runEndAt, 12.0f);
  // Sector lines change nothing.
  driver.HandleEvent(AIEvent::SectorOne);
  EXPECT_EQ(driver.state, AIState::Racing);
}

// A car holding its lane at the line races on once the green has been
// given; one in caution mode while the caution still runs (back on the
// track from the pit lane) joins the caution line instead of racing the
// queue.
TEST_F(AIStatesTest, HoldingTheLaneAtTheLineByCaution) {
  struct Case {
    const char* name;
    std::int32_t raceState;
    std::int32_t yellow;
    std::int32_t after;
  };
  const Case cases[] = {
      {"green track", 5, 0, AIState::Racing},
      {"caution mode, green given", 10, 6, AIState::Racing},
      {"caution mode, green next time around", 10, 5, AIState::CautionSecondLine},
      {"caution mode, pits open", 10, 4, AIState::CautionSecondLine},
      {"racing car, caution pending", 5, 1, AIState::Racing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    race.raceState = c.raceState;
    field.yellowState = c.yellow;
    driver.SetState(AIState::HoldLane);
    driver.HandleEvent(AIEvent::FinishLine);
    EXPECT_EQ(driver.state, c.after);
  }
}

TEST_F(AIStatesTest, ResetEventIdlesRetiredCar) {
  driver.SetState(AIState::Racing);
  driver.HandleEvent(AIEvent::Reset);
  EXPECT_EQ(driver.state, AIState::Racing);
  race.finishStatus = 2;
  driver.HandleEvent(AIEvent::Reset);
  EXPECT_EQ(driver.state, AIState::Idle);
}

// Slot ids 0 and 8 hold their revs from 2.5 s after the countdown began;
// slot id 7 blips the throttle until 4.5 s.
TEST_F(AIStatesTest, LaunchRevvingStaggeredBySlot) {
  struct Case {
    std::int32_t slot;
    float at;
    bool holding;
  };
  const Case cases[] = {
      {0, 2.4f, false}, {0, 2.6f, true}, {8, 2.4f, false}, {8, 2.6f, true}, {7, 4.4f, false}, {7, 4.6f, true},
  };
  field.sessionPhase = 4;
  field.countdownStart = 100.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " at " << c.at);
    driver.SetSlotId(c.slot);
    driver.SetState(AIState::OnGridSpot);
    driver.now = 100.0f + c.at;
    field.now = driver.now;
    driver.UpdateStandingCar();
    // Holding between the launch revs and the limiter from 5000 revs asks
    // for full throttle; a blip never reaches it.
    if (c.holding)
      EXPECT_EQ(driver.throttle, 1.0f);
    else
      EXPECT_LT(driver.throttle, 0.96f);
    EXPECT_EQ(driver.brake, 1.0f);
  }
}

TEST_F(AIStatesTest, StandingCarsFollowThePhases) {
  // The green in a race sends a car from its grid spot racing.
  field.sessionType = 10;
  field.sessionPhase = 5;
  driver.SetState(AIState::Idle);
  driver.UpdateStandingCar();
  EXPECT_EQ(driver.state, AIState::Racing);
  EXPECT_EQ(driver.raceStartFlag, 1);
  EXPECT_EQ(driver.lastPhase, 5);

  // The formation lap starts the cars not on their spots.
  field.sessionPhase = 3;
  driver.SetState(AIState::Idle);
  driver.UpdateStandingCar();
  EXPECT_EQ(driver.state, AIState::FormationStart);

  // A car on its spot that is not lined up is put back, every 6 s.
  driver.SetState(AIState::OnGridSpot);
  race.linedUp = false;
  driver.replaceAt = 0.0f;
  driver.now = 1.0f;
  driver.UpdateStandingCar();
  driver.now = 3.0f;
  driver.UpdateStandingCar();
  EXPECT_EQ(race.gridPlacements, 1);
  driver.now = 7.5f;
  driver.UpdateStandingCar();
  EXPECT_EQ(race.gridPlacements, 2);

  // A retired car parks and stops.
  race.finishStatus = 2;
  driver.UpdateStandingCar();
  EXPECT_EQ(driver.state, AIState::Parked);
  EXPECT_TRUE(car.stopped);
}

TEST_F(AIStatesTest, GreenOutsideRacesSendsCarsToTheGarage) {
  field.sessionType = 2;
  field.sessionPhase = 5;
  driver.SetState(AIState::Idle);
  driver.UpdateStandingCar();
  EXPECT_EQ(driver.state, AIState::WaitInGarage);
}

TEST_F(AIStatesTest, WaitingCarLeavesWhenRunsRemain) {
  field.sessionType = 2;
  driver.plannedStopCount = 2;
  driver.plannedStopIndex = 0;
  driver.SetState(AIState::WaitForRelease);
  EXPECT_FALSE(driver.DecideState());
  // Outside races a released car waits in its garage first.
  EXPECT_EQ(race.garagePlacements, 1);
  driver.garageLeaveAt = -1.0f;
  EXPECT_FALSE(driver.DecideState());
  EXPECT_TRUE(driver.state == AIState::LeavePitBox || driver.state == AIState::LeaveGarage) << driver.state;

  // Every run done: the car stays in for good.
  driver.plannedStopIndex = 2;
  driver.SetState(AIState::WaitInGarage);
  EXPECT_FALSE(driver.DecideState());
  EXPECT_EQ(driver.state, AIState::Idle);
}

TEST_F(AIStatesTest, FormationStartByStartType) {
  struct Case {
    std::int32_t startType;
    std::int32_t after;
  };
  for (const Case& c : {Case{1, AIState::FormationToLine}, Case{2, AIState::FormationRolling}}) {
    field.startType = c.startType;
    driver.SetState(AIState::FormationStart);
    EXPECT_TRUE(driver.DecideState());
    EXPECT_EQ(driver.state, c.after);
  }
  // Released at the green, a formation car holds its lane.
  race.raceState = 9;
  EXPECT_TRUE(driver.DecideState());
  EXPECT_EQ(driver.state, AIState::HoldLane);
}

// Only the standing start's countdown used to start an engine: on a
// formation lap or a rolling start the cars never moved.
TEST_F(AIStatesTest, EveryStartTypeGetsTheEnginesRunning) {
  struct Case {
    const char* name;
    std::int32_t startType;
    std::int32_t phase;
    std::int32_t before;
  };
  const Case cases[] = {
      {"standing start: the countdown", 0, 4, AIState::OnGridSpot},
      {"formation lap before a standing start", 1, 3, AIState::Idle},
      {"rolling start", 2, 3, AIState::Idle},
      {"the green", 0, 5, AIState::OnGridSpot},
  };
  field.sessionType = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field.startType = c.startType;
    field.sessionPhase = c.phase;
    driver.lastPhase = 0;
    driver.SetState(c.before);
    car.engineOn = false;
    // The standing handler sends the car off, its next step drives.
    for (int step = 0; step < 3; ++step) {
      Tick();
      driver.Update();
    }
    EXPECT_TRUE(car.engineOn) << "state " << driver.state;
  }
  // Waiting for its session a car stays silent.
  field.sessionPhase = 0;
  driver.lastPhase = 0;
  driver.SetState(AIState::Idle);
  car.engineOn = false;
  driver.Update();
  EXPECT_FALSE(car.engineOn);
}

// A formation lap before a standing start sends each car into its grid
// spot's branch; that wish used to outlive the start, and the cars turned
// into the grid on every lap of the race.
TEST_F(AIStatesTest, TheGridBranchIsNoLongerWantedOnceTheRaceRuns) {
  Waypoint* spot = driver.Current();
  const auto wantGrid = [&] {
    driver.SetWantedBranch(7);
    driver.gridWaypoint = spot;
  };
  field.sessionType = 10;
  field.sessionPhase = 5;
  wantGrid();
  driver.SetState(AIState::OnGridSpot);
  driver.UpdateStandingCar();
  EXPECT_EQ(driver.state, AIState::Racing);
  EXPECT_EQ(driver.wantedBranch, 0);
  EXPECT_EQ(driver.gridWaypoint, nullptr);

  // Put back on its start spot (as the lights come on) it starts afresh.
  wantGrid();
  driver.InitForControl();
  EXPECT_EQ(driver.wantedBranch, 0);
  EXPECT_EQ(driver.gridWaypoint, nullptr);
}

TEST_F(AIStatesTest, DisabledCarPullsOverOrCarriesOn) {
  car.damage = 2;
  // With run-off on both sides the car heads 5 m beyond the nearer edge.
  driver.SetState(AIState::Racing);
  EXPECT_TRUE(driver.DecideState());
  EXPECT_EQ(driver.state, AIState::Disabled);
  EXPECT_GT(std::fabs(driver.lateralWanted), 8.0f);
  // Squeezed on both sides it cannot pull over: it carries on in the state
  // it had and tries again next step.
  driver.SetState(AIState::Racing);
  driver.leftSqueezeUntil = driver.now + 10.0f;
  driver.rightSqueezeUntil = driver.now + 10.0f;
  EXPECT_TRUE(driver.DecideState());
  EXPECT_EQ(driver.state, AIState::Racing);
}

}  // namespace
