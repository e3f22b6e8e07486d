/*
 * Tests the session simulator both by running whole sessions on a prepared grid and by calling
 * single methods with state set by hand. Field fills the active cars, the test sets the session
 * type and the laps, and Run calls Step until it returns false; the outcome is then read from the
 * cars and from the counters in slots. Cars, game state and player file are shared through the
 * fixture, so a test that runs several sessions replaces slots before each. Lap times are drawn at
 * random, so simulated ones are checked against ranges.
 */
#include "profile/session/sessionsimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "profile/playerfile/driverfile.h"
#include "profile/playerfile/playerfile.h"
#include "sessionfixture.h"

namespace {

constexpr std::int32_t kRace = 10;
constexpr std::int32_t kPractice = 1;
constexpr std::int32_t kQualifying = 5;

class SessionSimulatorTest : public SessionFixture {
 protected:
  // n computer cars on the grid in slot order, with 90 s reference laps, the
  // speeds falling from 1.0 by 0.05 per car, no crashes, every race completed.
  void Field(std::int32_t n, bool withPlayer = false) {
    // A player takes slot 0 and counts among the n cars: Field(3, true) leaves slots 1 and 2 to
    // the computer.
    slots.Activate(n, withPlayer);
    for (std::int32_t i = 0; i < n; ++i) {
      SessionCar& car = slots.cars[static_cast<std::size_t>(i)];
      car.referenceLapTime = 90.0f;
      // Car 0 gets 1.0 and car 9 gets 0.55. A field of more than 21 cars would get negative
      // ratings.
      car.speedRating = 1.0f - 0.05f * static_cast<float>(i);
      car.crashChance = 0.0f;
      car.finishChance = 100.0f;
      // This matters in practice, where it ends the running after three laps. Tests that need
      // another stop overwrite it after calling Field.
      car.plannedStopLap = 3;
      car.place = car.startPosition = i + 1;
    }
  }

  // Steps until the simulation reports its end; the number of steps.
  int Run(SessionSimulator& simulator, float endTime = 0.0f) {
    int steps = 0;
    // Starts as true so that the check in the loop passes only if Step itself writes false while
    // the session goes on.
    bool done = true;
    while (simulator.Step(done, endTime)) {
      EXPECT_FALSE(done);
      // Keeps a simulation that never ends from hanging the test run.
      if (++steps > 1000) break;
    }
    // The call that returned false is a step too, but the loop body did not count it.
    return steps + 1;
  }

  std::vector<SessionCar*> ByPlace() {
    std::vector<SessionCar*> cars = slots.ActiveList();
    std::sort(cars.begin(), cars.end(), [](const SessionCar* a, const SessionCar* b) { return a->place < b->place; });
    return cars;
  }
};

TEST_F(SessionSimulatorTest, RaceEndsWithTheFirstFinisherAndPlacesFollowTheLaps) {
  game.sessionType = kRace;
  slots.laps = 5;
  // Field's ratings are replaced below by those read from the driver files; the reference lap
  // times and grid places stay.
  Field(10);
  // The drivers' files: speeds from 100 down by 5, no crashes, every race completed.
  for (std::int32_t i = 0; i < 10; ++i) {
    const std::string name = "Driver " + std::to_string(i);
    InstallDriver(name, "  Speed = " + std::to_string(100 - 5 * i) + "\n  Crash = 0\n  CompletedLaps = 100\n");
    SessionCar& car = slots.cars[static_cast<std::size_t>(i)];
    car.driverNames[0] = name;
    // The abilities go through the file reader, which turns a Speed of 55 into a rating of 0.55,
    // as checked for car 9 below.
    const DriverAbilities abilities = ReadDriverAbilities(car.CurrentDriverName().c_str());
    car.speedRating = abilities.speed;
    car.crashChance = abilities.crash;
    car.finishChance = abilities.completedLaps;
  }
  EXPECT_FLOAT_EQ(slots.cars[9].speedRating, 0.55f);
  playerFile.failureRate[kModeCurrent].Set(2);
  SessionSimulator simulator(playerFile);

  // Step by step: the race goes on until the step in which a car completes
  // its fifth lap.
  int steps = 0;
  bool done = true;
  bool going = true;
  while (going) {
    going = simulator.Step(done, 0.0f);
    ++steps;
    std::int32_t most = 0;
    // The highest lap count is taken afresh after every step, so the check below fails both when
    // the race stops too early and when it runs on after a fifth lap.
    for (const SessionCar* car : slots.ActiveList()) most = std::max(most, car->completedLaps);
    EXPECT_EQ(going, most < 5) << steps;
    ASSERT_LT(steps, 100);
  }
  // Each step moves the clock by 45 s, half of the 90 s reference lap, so a lap takes at least two
  // steps.
  EXPECT_EQ(slots.sessionClock, 45.0 * steps);
  // The work at the end and the preparation are done once per session, not once per step.
  EXPECT_EQ(slots.endUpdates, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(slots.queueClears, 1);
  EXPECT_EQ(slots.preparations, 1);

  const std::vector<SessionCar*> order = ByPlace();
  for (std::size_t k = 0; k < order.size(); ++k) {
    const SessionCar& car = *order[k];
    SCOPED_TRACE(car.slotId);
    EXPECT_EQ(car.place, static_cast<std::int32_t>(k + 1));
    EXPECT_EQ(car.finishStatus, SessionCar::kFinished);
    EXPECT_LE(car.completedLaps, 5);
    // Cars still running when the race ends complete the lap they are on, so the field ends at
    // most one lap behind the winner's five.
    EXPECT_GE(car.completedLaps, 4);
    if (k > 0) {
      const SessionCar& ahead = *order[k - 1];
      // More laps come first; with equal laps the earlier crossing of the line does. An exact tie
      // in time is accepted in either order.
      EXPECT_TRUE(ahead.completedLaps > car.completedLaps ||
                  (ahead.completedLaps == car.completedLaps && ahead.lastLapEnd <= car.lastLapEnd));
    }
    // Simulated laps: between the reference less 0.25 s and a quarter slower.
    float fastest = FLT_MAX;
    for (std::int32_t lap = 0; lap < car.Rules().LapCapacity(); ++lap) {
      EXPECT_GE(car.LapTime(lap), 89.75f);
      // The upper bound is 90 * 1.25 - 0.25 = 112.25.
      EXPECT_LE(car.LapTime(lap), 112.25f);
      fastest = std::min(fastest, car.LapTime(lap));
    }
    EXPECT_EQ(car.bestLap, fastest);
  }
  // The winner is the fastest driver's.
  EXPECT_EQ(order[0]->completedLaps, 5);
  // Drivers of similar speed can beat each other by the draw, so any of the three fastest, rated
  // 1.0, 0.95 and 0.9, may win.
  EXPECT_LT(order[0]->slotId, 3);
}

TEST_F(SessionSimulatorTest, RetirementsFollowTheDriversAndTheFailureSetting) {
  game.sessionType = kRace;
  slots.laps = 5;
  struct Case {
    const char* name;
    std::int32_t failureRate;
    float crash, completed;
    std::int32_t expectedStatus;
    bool crashReason;
  };
  // The crash value 500 and the completion value -400 are extreme enough that the draw cannot
  // change the result. The third case has the same completed value of 0 that would invite
  // failures, but a failure rate of 0 switches them off.
  const Case cases[] = {
      {"no crash ability, every race completed", 2, 0.0f, 100.0f, SessionCar::kFinished, false},
      {"a certain crash", 0, 500.0f, 100.0f, SessionCar::kRetired, true},
      {"failures off: a car that never completes still finishes", 0, 0.0f, 0.0f, SessionCar::kFinished, false},
      {"a certain failure", 2, 0.0f, -400.0f, SessionCar::kRetired, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Field does not reset completed laps, finish status or retirement data, so the cars of the
    // previous case must be replaced first. This also drops the lap count, which is why it is set
    // again.
    slots = TestSlots();
    slots.laps = 5;
    Field(4);
    for (SessionCar* car : slots.ActiveList()) {
      car->crashChance = c.crash;
      car->finishChance = c.completed;
    }
    playerFile.failureRate[kModeCurrent].Set(c.failureRate);
    SessionSimulator simulator(playerFile);
    Run(simulator);
    for (const SessionCar* car : slots.ActiveList()) {
      EXPECT_EQ(car->finishStatus, c.expectedStatus);
      if (c.expectedStatus != SessionCar::kRetired) continue;
      // A certain retirement strikes during the first lap, before the car has crossed the line
      // once.
      EXPECT_EQ(car->completedLaps, 0);
      if (c.crashReason) {
        // Reason 6 is reserved for crashes; a mechanical failure must give another one.
        EXPECT_EQ(car->retireReason, 6);
      } else {
        EXPECT_NE(car->retireReason, 6);
      }
      EXPECT_GT(car->retireTime, 0.0f);
    }
  }
}

TEST_F(SessionSimulatorTest, CheckRetirementOfDamagedCars) {
  SessionSimulator simulator(playerFile);
  // CheckRetirement is called without a Step before it, so the simulator's lap limit and session
  // type are set directly.
  simulator.lapLimit = 5;
  SessionCar car;
  car.finishChance = 100.0f;
  struct Case {
    const char* name;
    std::int32_t session;
    // Index of the wheel to take off, or -1 to leave all four on.
    int wheelOff;
    std::int32_t damage;
    std::int32_t expected;
  };
  // A missing wheel counts as a crash even with no damage recorded, while the wheel-off damage
  // value alone is a mechanical failure. Other damage does not stop the car, and outside races
  // neither sign does.
  const Case cases[] = {
      {"a wheel not attached", kRace, 2, 0, SessionSimulator::kCrash},
      {"a wheel came off", kRace, -1, SessionCar::kWheelOff, SessionSimulator::kMechanicalFailure},
      {"a part came off", kRace, -1, 1, SessionSimulator::kKeepGoing},
      {"outside races", kQualifying, 2, SessionCar::kWheelOff, SessionSimulator::kKeepGoing},
  };
  for (const Case& c : cases) {
    // The car is reused, so the wheel taken off in one case has to be put back for the next.
    car.wheelAttached = {true, true, true, true};
    if (c.wheelOff >= 0) car.wheelAttached[static_cast<std::size_t>(c.wheelOff)] = false;
    car.damageState = c.damage;
    simulator.sessionType = c.session;
    EXPECT_EQ(simulator.CheckRetirement(car, 1.0f), c.expected) << c.name;
  }
}

TEST_F(SessionSimulatorTest, QualifyingAndPracticeRunsStopInTime) {
  struct Case {
    const char* name;
    std::int32_t session;
    std::int32_t plannedStop;
    std::int32_t expectedLaps;
    std::vector<std::int32_t> timedLaps;
  };
  // Laps count from 0. In qualifying the runs cover laps 0 to 2, 3 to 5 and 6 to 8, with the
  // middle lap timed, and after 9 of 10 laps too few remain for another run. In practice a planned
  // stop at 5 is not reached after 3 laps, so a second run is made and the car stops at 6.
  const Case cases[] = {
      // Out-lap, timed lap and in-lap; at least 3 laps must remain.
      {"qualifying", kQualifying, 0, 9, {1, 4, 7}},
      {"practice to the planned stop", kPractice, 3, 3, {1}},
      {"practice with two runs planned", kPractice, 5, 6, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slots = TestSlots();
    slots.laps = 10;
    game.sessionType = c.session;
    Field(1);
    slots.cars[0].plannedStopLap = c.plannedStop;
    SessionSimulator simulator(playerFile);
    Run(simulator);
    const SessionCar& car = slots.cars[0];
    EXPECT_EQ(car.completedLaps, c.expectedLaps);
    std::vector<std::int32_t> timed;
    for (std::int32_t lap = 0; lap < car.Rules().LapCapacity(); ++lap) {
      // Out-laps and in-laps carry no positive time, so this collects just the timed laps.
      if (car.LapTime(lap) > 0.0f) timed.push_back(lap);
    }
    EXPECT_EQ(timed, c.timedLaps);
    EXPECT_EQ(car.finishStatus, SessionCar::kFinished);
  }
}

TEST_F(SessionSimulatorTest, EndTimeStopsTheSessionAndThePlayerIsNotSimulated) {
  game.sessionType = kPractice;
  slots.laps = 1000;
  Field(3, true);
  // With 1000 laps allowed and planned, neither limit is reached and only the end time can stop
  // the session.
  for (SessionCar* car : slots.ActiveList()) car->plannedStopLap = 1000;
  SessionSimulator simulator(playerFile);
  // At 45 s a step the clock stands at 585 after 13 steps and at 630 after 14, so the fifteenth
  // step is the first to find it past 600.
  const int steps = Run(simulator, 600.0f);
  // The step that finds the clock at the end stops the session.
  EXPECT_EQ(steps, 15);
  EXPECT_EQ(slots.cars[0].completedLaps, 0);
  EXPECT_GT(slots.cars[1].completedLaps, 0);
  for (const SessionCar* car : slots.ActiveList()) EXPECT_EQ(car->finishStatus, SessionCar::kFinished);
  // Outside races places follow the best laps.
  EXPECT_EQ(slots.cars[0].place, 3);
  EXPECT_EQ(slots.cars[1].bestLap <= slots.cars[2].bestLap, slots.cars[1].place < slots.cars[2].place);
}

TEST_F(SessionSimulatorTest, LapTimesFollowTheDriversSpeed) {
  SessionSimulator simulator(playerFile);
  SessionCar fast, slow;
  fast.speedRating = 1.0f;
  slow.speedRating = 0.0f;
  // Both start beyond any possible sample, so the first draw replaces them.
  float fastWorst = 0.0f, slowBest = 1e9f;
  for (int draw = 0; draw < 2000; ++draw) {
    const float f = simulator.SampleLapTime(fast, 100.0f);
    const float s = simulator.SampleLapTime(slow, 100.0f);
    EXPECT_GE(f, 99.75f);
    EXPECT_LE(s, 124.75f);
    fastWorst = std::max(fastWorst, f);
    slowBest = std::min(slowBest, s);
  }
  // At full speed at most about 6.9 % slower; at none at least about 12 % slower.
  EXPECT_LE(fastWorst, 100.0f + 25.0f * std::pow(0.38f, 1.334f) - 0.25f + 1e-3f);
  // For a 100 s reference the bounds come to about 106.6 s for the fast driver and 112.1 s for the
  // slow one, so the two ranges never overlap. The 0.001 s allows for float rounding.
  EXPECT_GE(slowBest, 100.0f + 12.5f * std::pow(0.99f, 1.334f) - 0.25f - 1e-3f);
}

TEST_F(SessionSimulatorTest, UpdatePlacesMovesACarPastTheCarsItBeats) {
  // One car's state before the update. Races compare laps and lastLapEnd, other sessions compare
  // best, where -1 stands for no time.
  struct Car {
    std::int32_t laps;
    float lastLapEnd;
    float best;
    bool scored;
  };
  struct Case {
    const char* name;
    std::int32_t session;
    std::vector<Car> field;  // by place; the last car completed a lap
    // The expected place of each car in the order of field, not the cars in order of place.
    std::vector<std::int32_t> places;
  };
  // In the first case the third car has 5 laps at 410: it passes the car with 4 laps but not the
  // one that did 5 laps by 400, giving places 1, 3, 2. One update may gain several places, as the
  // 90.5 lap does.
  const Case cases[] = {
      {"more laps", kRace, {{5, 400, 0, true}, {4, 300, 0, true}, {5, 410, 0, true}}, {1, 3, 2}},
      {"same laps, earlier over the line", kRace, {{5, 405, 0, true}, {5, 400, 0, true}}, {2, 1}},
      {"same laps, later", kRace, {{5, 400, 0, true}, {5, 405, 0, true}}, {1, 2}},
      {"past a car that does not count", kRace, {{9, 400, 0, false}, {1, 405, 0, true}}, {2, 1}},
      {"a car that does not count stays", kRace, {{1, 400, 0, true}, {9, 405, 0, false}}, {1, 2}},
      {"faster best lap", kQualifying, {{3, 0, 91, true}, {3, 0, 92, true}, {3, 0, 90.5f, true}}, {2, 3, 1}},
      {"past a car without a time", kQualifying, {{3, 0, 91, true}, {0, 0, -1, true}, {3, 0, 93, true}}, {1, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slots = TestSlots();
    const auto n = static_cast<std::int32_t>(c.field.size());
    slots.Activate(n, false);
    for (std::int32_t i = 0; i < n; ++i) {
      SessionCar& car = slots.cars[static_cast<std::size_t>(i)];
      const Car& given = c.field[static_cast<std::size_t>(i)];
      car.place = i + 1;
      car.completedLaps = given.laps;
      car.lastLapEnd = given.lastLapEnd;
      car.bestLap = given.best;
      car.scored = given.scored;
    }
    SessionSimulator simulator(playerFile);
    simulator.sessionType = c.session;
    // Only the last car is handed over; the cars it passes each move back by one place.
    simulator.UpdatePlaces(slots.cars[static_cast<std::size_t>(n - 1)]);
    std::vector<std::int32_t> places;
    for (std::int32_t i = 0; i < n; ++i) places.push_back(slots.cars[static_cast<std::size_t>(i)].place);
    EXPECT_EQ(places, c.places);
  }
}

TEST_F(SessionSimulatorTest, FinishBringsTheCarsHomeOnce) {
  game.sessionType = kRace;
  slots.laps = 5;
  slots.start = 10.0f;
  Field(2);
  SessionSimulator simulator(playerFile);
  simulator.sessionType = kRace;
  simulator.clock = 300.0f;
  // Car 0 is 20 s into a 90 s lap; car 1 retired with a lap drawn.
  simulator.nextLapTime[0] = 90.0f;
  // 70 s of the lap are left, so car 0 crosses the line at 300 + 70 = 370, which is 360 s after
  // the start at 10.
  simulator.lapElapsed[0] = 20.0f;
  simulator.nextLapTime[1] = 95.0f;
  slots.cars[0].completedLaps = 3;
  slots.cars[1].finishStatus = SessionCar::kRetired;
  simulator.Finish();
  EXPECT_EQ(slots.cars[0].completedLaps, 4);
  EXPECT_EQ(slots.cars[0].lastLapEnd, 370.0f);
  EXPECT_EQ(slots.cars[0].lapEndRelative, 360.0f);
  EXPECT_EQ(slots.cars[0].finishStatus, SessionCar::kFinished);
  // A retirement outlasts the end of the session, even with a lap time still drawn for the car.
  EXPECT_EQ(slots.cars[1].finishStatus, SessionCar::kRetired);
  // Run again (a caller that steps past the end): no further lap.
  simulator.Finish();
  // The first call used up the lap in progress, so a repeated call adds none, although it clears
  // the queue again.
  EXPECT_EQ(slots.cars[0].completedLaps, 4);
  EXPECT_EQ(slots.queueClears, 2);
}

TEST_F(SessionSimulatorTest, RetirementMessageNamesTheCarAndTheSession) {
  SessionCar car;
  car.slotId = 6;
  VehicleMessage message;
  message.time = 123.0f;
  message.header = VehicleMessage::MakeHeader(3, 0, 16, 1, 6, kRace);
  // The first byte of the message carries the reason for retiring; the time comes from the message
  // itself.
  message.WriteU8(0, 4);
  car.HandleRetireMessage(message);
  EXPECT_EQ(car.finishStatus, SessionCar::kRetired);
  EXPECT_EQ(car.retireReason, 4);
  EXPECT_EQ(car.retireTime, 123.0f);
  // Another message type changes nothing; a disqualified car is not finished.
  SessionCar other;
  message.SetType(15);
  other.HandleRetireMessage(message);
  EXPECT_EQ(other.finishStatus, SessionCar::kRunning);
  other.finishStatus = SessionCar::kDisqualified;
  other.Finish();
  EXPECT_EQ(other.finishStatus, SessionCar::kDisqualified);
}

}  // namespace
