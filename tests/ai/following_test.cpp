// Following: the speed a car keeps behind the car ahead, the speed in a
// line on the formation lap and behind the safety car, giving way, and the
// roots the catch-up time comes from. Two point-mass cars stand on a
// straight heading -z; the test sets what the reactions would have
// measured between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/passing/quadratic.h"
#include "ai/states/aistate.h"
#include "ai/waypoint.h"
#include "kinematiccar.h"
#include "vehicle/safetycar/safetycar.h"

namespace {

// A race record that answers from plain fields. The defaults are neutral: a car that has no best
// lap, is on a counting lap, and is neither a lucky dog nor a local player.
class TableRace final : public DriverRace {
 public:
  std::int32_t LapsCompleted() const override { return laps; }
  float BestLapTime() const override { return bestLap; }
  std::int32_t LapValidity() const override { return validity; }
  bool LuckyDogPass() const override { return luckyDog; }
  std::int32_t FollowedId() const override { return followed; }
  bool IsLocalPlayer() const override { return localPlayer; }
  bool InSecondLine() const override { return secondLine; }
  std::int32_t LinePosition() const override { return linePosition; }

  std::int32_t laps = 0;
  // A negative time means that no lap has been set, so it must not be compared as if it were a
  // very fast lap.
  float bestLap = -1.0f;
  // The qualifying cases use 2 for a lap that counts, 1 for one that does not and 0 for a lap not
  // yet started.
  std::int32_t validity = 2;
  bool luckyDog = false;
  std::int32_t followed = -2;
  bool localPlayer = false;
  bool secondLine = false;
  std::int32_t linePosition = 0;
};

// Counts the requests to be let by, so a test can tell one push from none or from several.
class CountingSafetyCar final : public SafetyCar {
 public:
  void Push(float /*now*/) override { ++pushes; }
  int pushes = 0;
};

// Car A (slot 0) at the origin and car B (slot 1) `ahead` metres in front
// of it, both on a main-path waypoint, at session time 10.
struct TwoCars {
  // The field's clock is set before Bind, which copies it into the driver. B's lap distance is set
  // after Bind, which gives both cars 100; with 20 m ahead, A stays at 100 and B gets 120.
  explicit TwoCars(float ahead = 20.0f) {
    mainPath.branchId = 0;
    field.formationSpeed = 30.0f;
    field.now = 10.0f;
    Bind(a, carA, raceA, 0);
    Bind(b, carB, raceB, 1);
    carB.position = {0.0f, 0.0f, -ahead};
    b.lapDistance = a.lapDistance + ahead;
  }

  // Path tracking is not run here, so Bind supplies what it would have left behind: a waypoint to
  // look at, the time and a lap distance. The minimum target speed of 5 is the floor the speed
  // tests rely on.
  void Bind(AIDriver& d, KinematicCar& car, TableRace& race, std::int32_t id) {
    d.SetVehicle(&car, &field);
    d.SetRace(&race);
    d.SetSlotId(id);
    d.lookAhead[0] = &mainPath;
    d.now = field.now;
    d.lapDistance = 100.0f;
    d.minTargetSpeed = 5.0f;
  }

  // What the reactions would have measured of B from A.
  NearCar& Measure(float speedA, float speedB) {
    // The speed is held both by the car body and by the driver, and the two must agree. The
    // closing speed is B's less A's, so it is negative while A catches up: 30 against 20 m/s gives
    // -10.
    carA.speed = a.speed = speedA;
    carB.speed = b.speed = speedB;
    NearCar& e = a.near[0];
    e.other = 1;
    e.gap = b.lapDistance - a.lapDistance;
    e.distSq = e.gap * e.gap;
    e.closing = speedB - speedA;
    e.otherSpeed = speedB;
    return e;
  }

  DriverField field;
  Waypoint mainPath;
  KinematicCar carA{{0.0f, 0.0f, 0.0f}, 0.0f};
  KinematicCar carB{{0.0f, 0.0f, -20.0f}, 0.0f};
  TableRace raceA;
  TableRace raceB;
  AIDriver a;
  AIDriver b;
};

// The first root is the one with the positive square root, divided by twice the leading term. For
// 1, -3, 2 that is (3 + 1) / 2 = 2, then 1; a negative leading term turns the order of size round.
TEST(SolveQuadratic, RootsAndTheirAbsence) {
  struct Case {
    const char* name;
    float a, b, c;
    bool solved;
    float root1, root2;
  };
  const Case cases[] = {
      {"two roots", 1.0f, -3.0f, 2.0f, true, 2.0f, 1.0f},
      {"a negative leading term", -1.0f, 3.0f, -2.0f, true, 1.0f, 2.0f},
      {"no leading term", 0.0f, 2.0f, 1.0f, false, 0.0f, 0.0f},
      {"a double root is no solution", 1.0f, 2.0f, 1.0f, false, 0.0f, 0.0f},
      {"no real root", 1.0f, 0.0f, 1.0f, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value that is no root in the table shows that a failed call leaves the caller's variables
    // unwritten.
    float r1 = -99.0f;
    float r2 = -99.0f;
    EXPECT_EQ(SolveQuadratic(c.a, c.b, c.c, &r1, &r2), c.solved);
    EXPECT_FLOAT_EQ(r1, c.solved ? c.root1 : -99.0f);
    EXPECT_FLOAT_EQ(r2, c.solved ? c.root2 : -99.0f);
  }
  // The second result is optional: a caller that needs just the first root may pass null.
  float only = 0.0f;
  EXPECT_TRUE(SolveQuadratic(1.0f, -3.0f, 2.0f, &only, nullptr));
  EXPECT_FLOAT_EQ(only, 2.0f);
}

// Worked through for a gap of 4 m: B's length and the margin ask for 6 m, so A is 2 m short. B
// gains 1 m/s, which leaves 1 m/s to lose, and 20 becomes 19.
TEST(FollowCar, PullingAwayOnlyCapsACarThatIsTooClose) {
  struct Case {
    const char* name;
    float gap;
    float lateral;
    float target;  // 999999: untouched
  };
  // Car B is 4 m long; the margin is 2 m; B pulls away at 1 m/s. Both cars
  // are 1.7 m wide: their sides are apart with the 0.3 m of air from 2 m
  // aside.
  const Case cases[] = {
      {"at its length plus the margin", 6.0f, 0.0f, 999999.0f},
      {"beyond it", 9.0f, 0.0f, 999999.0f},
      {"2 m too close: slower by the shortfall less the closing speed", 4.0f, 0.0f, 19.0f},
      {"2 m too close and 1.5 m aside, still in line: no side allowance", 4.0f, 1.5f, 19.0f},
      {"2 m too close but 2.5 m aside: the side allowance for the 0.5 m beyond", 4.0f, 2.5f, 19.0f + 10.0f / 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars(c.gap);
    NearCar& e = cars.Measure(20.0f, 21.0f);
    e.otherLateral = c.lateral;
    // FollowCar lowers a target that is already there. Starting from a huge one shows exactly what
    // it asked for, or that it asked for nothing.
    cars.a.targetSpeed = 999999.0f;
    cars.a.FollowCar(0, 2.0f, 1.0f, true);
    EXPECT_NEAR(cars.a.targetSpeed, c.target, 1e-4f);
  }
}

TEST(FollowCar, ACarTooCloseGetsNoSideAllowanceWhileItsSideOverlaps) {
  struct Case {
    const char* name;
    float lateral;
    float target;
  };
  // Both at 20 m/s, B 4 m ahead: 1.2 m closer than B's length, the 2 m
  // margin and the stopping allowance (-0.8 m) keep, so 18.8 m/s; the side
  // allowance adds 5/3 m/s per metre beyond 0.25 m past the sides' air.
  const Case cases[] = {
      {"in line", 0.0f, 18.8f},
      {"1.5 m aside: the 1.7 m wide cars still overlap", 1.5f, 18.8f},
      {"3 m aside: 1 m beyond the sides and their air", 3.0f, 18.8f + 1.25f},
  };
  // For 3 m aside, 1.7 m of width and 0.3 m of air leave 1 m, of which 0.75 m counts. Times 5/3
  // that is 1.25 m/s, so the target is 20.05, slightly above A's own speed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars(4.0f);
    NearCar& e = cars.Measure(20.0f, 20.0f);
    e.otherLateral = c.lateral;
    cars.a.targetSpeed = 999999.0f;
    cars.a.FollowCar(0, 2.0f, 1.0f, true);
    EXPECT_NEAR(cars.a.targetSpeed, c.target, 1e-4f);
  }
}

TEST(FollowCar, AnUnsetBrakingFigureStillSlowsACarClosingFast) {
  // 30 m/s against 20 m/s, 20 m behind: far too close to stop in time.
  for (const float decel : {-1.0f, 0.0f, 0.1f}) {
    SCOPED_TRACE(decel);
    TwoCars cars(20.0f);
    cars.Measure(30.0f, 20.0f);
    cars.a.brakeDecel = decel;
    cars.a.targetSpeed = 999999.0f;
    cars.a.FollowCar(0, 2.0f, 1.0f, true);
    EXPECT_TRUE(std::isfinite(cars.a.targetSpeed));
    EXPECT_LT(cars.a.targetSpeed, 30.0f);
    EXPECT_GE(cars.a.targetSpeed, cars.a.minTargetSpeed);
    // Held up twice over: too close, and slowed by B.
    EXPECT_FLOAT_EQ(cars.a.rivals[1].heldUntil, 10.0f + 10.0f * cars.a.dt);
    // Being held up by two rules in the same call counts as one car in the queue, not two.
    EXPECT_EQ(cars.a.queueDepth, 1);
  }
}

TEST(FollowCar, ACatchAheadCapsTheSpeedUnlessItFallsInASlowCorner) {
  struct Case {
    const char* name;
    std::int32_t cornerAt;  // the waypoint of a slow corner; -1: none
    float target;
  };
  // A at 25 m/s, 30 m behind B at 20 m/s that slows gently: the gap is
  // used up about 3 s (some 75 m) on.
  const Case cases[] = {
      {"on the straight: 1 m/s below B's speed there", -1, 19.0f},
      {"in a corner 30 m on, where both slow anyway: no limit", 3, 9999.0f},
      {"in a corner 200 m on, beyond the catch", 20, 19.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each waypoint stands for 10 m, so index 3 is 30 m on, before the catch, and index 20 is 200
    // m on, after it. The last one has no successor, so the path does not loop.
    std::vector<Waypoint> path(40);
    for (std::size_t k = 0; k < path.size(); ++k) {
      path[k].branchId = 0;
      path[k].segmentLength = 10.0f;
      path[k].plannedSpeed = static_cast<std::int32_t>(k) == c.cornerAt ? 15.0f : 25.0f;
      if (k + 1 < path.size()) path[k].next = &path[k + 1];
    }
    TwoCars cars(30.0f);
    NearCar& e = cars.Measure(25.0f, 20.0f);
    e.otherAccel = -0.5f;
    cars.a.lookAhead[0] = &path[0];
    cars.a.brakeDecel = 10.0f;
    // This reference speed separates the planned speeds above: 15 m/s lies below it and makes a
    // slow corner, 25 m/s lies above it and does not.
    cars.a.personality.refCornerSpeed = 20.0f;
    cars.a.targetSpeed = 999999.0f;
    cars.a.FollowCar(0, 2.0f, 1.0f, true);
    // In the near corner the target is 9999 rather than the 999999 set before the call: the method
    // did write a value, but one too high to limit the car.
    EXPECT_NEAR(cars.a.targetSpeed, c.target, 1e-3f);
  }
}

TEST(FollowCar, PressureBuildsWhileHeldUpAndAllowsAPassAttempt) {
  TwoCars cars(5.0f);  // a little too close at equal speeds
  cars.Measure(20.0f, 20.0f);
  cars.a.brakeDecel = 10.0f;
  cars.a.speedMargin = 20.0f;
  // Rival records are indexed by the other car's slot id, here 1, while near entries are indexed
  // by their place in the list, here 0. The two must not be mixed up.
  Rival& r = cars.a.rivals[1];
  // At 0.025 s a step this is 4 s of following. The target is reset each time so that a cap from
  // one step does not carry into the next.
  for (int step = 0; step < 40 * 4; ++step) {
    cars.a.now += cars.a.dt;
    cars.a.targetSpeed = 999999.0f;
    cars.a.FollowCar(0, 2.0f, 1.0f, true);
  }
  EXPECT_GT(r.pressure, 3.0f);
  EXPECT_FLOAT_EQ(r.maxPressure, r.pressure);
  // The start time is that of the first step held up, 10 + 0.025, and later steps must not move
  // it.
  EXPECT_NEAR(r.pressureStart, 10.025f, 1e-3f);
  EXPECT_GT(r.passAttemptAt, cars.a.now);

  // A third car just ahead of B spoils the attempt.
  NearCar& third = cars.a.near[1];
  // Its gap of 10 m puts it 5 m beyond B, so A would have no space to move into after passing. The
  // planned attempt is then cancelled, which -1 marks.
  third.other = 2;
  third.distSq = 100.0f;
  third.gap = 10.0f;
  cars.a.now += cars.a.dt;
  cars.a.FollowCar(0, 2.0f, 1.0f, true);
  EXPECT_EQ(r.passAttemptAt, -1.0f);
}

TEST(LineFollowSpeed, BehindASteadyCarItSettlesJustBelowItsSpeed) {
  TwoCars cars(6.0f);  // B's length (4 m) + 2 m behind
  cars.Measure(20.0f, 20.0f);
  cars.a.followSpeed = 20.0f;
  // It drops by 0.1 and climbs back by its step: never above the car's
  // speed, a little below it on average.
  float highest = 0.0f;
  float lowest = 99.0f;
  float sum = 0.0f;
  for (int call = 0; call < 200; ++call) {
    const float v = cars.a.LineFollowSpeed(1, -1);
    // The returned speed is also kept in the driver, and the next call works from it. That is why
    // the result depends on how often the method is called.
    EXPECT_EQ(v, cars.a.followSpeed);
    highest = std::max(highest, v);
    lowest = std::min(lowest, v);
    sum += v;
  }
  EXPECT_LE(highest, 20.0f);
  EXPECT_LT(sum / 200.0f, 19.95f);
  EXPECT_GT(lowest, 19.5f);
}

// The limit works one way. With room to close, 20 rises by no more than 0.1 + 0.1 = 0.2, but when
// 4 m too close it drops to 18.4 within a single call.
TEST(LineFollowSpeed, TheFollowSpeedRisesByItsStepAndFallsAtOnce) {
  struct Case {
    const char* name;
    float gap;
    float from;
    float to;
  };
  // Steady car ahead at 20 m/s: the rise step is 0.1 + 0.005 x 20.
  const Case cases[] = {
      {"room to close: up by the step", 16.0f, 20.0f, 20.2f},
      {"too close: down to the wanted speed at once", 2.0f, 20.0f, 18.4f},
      {"the car to follow is behind: never below 5", -40.0f, 20.0f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars(c.gap);
    cars.Measure(20.0f, 20.0f);
    cars.a.followSpeed = c.from;
    EXPECT_NEAR(cars.a.LineFollowSpeed(1, -1), c.to, 1e-4f);
  }
}

// With the safety car at 20 m/s and 30 m ahead, the wanted speed is 20 + (30 - 10) / 5 = 24. At 15
// m it is 21, while the target is capped at 17.5, half a metre per second below 20 for each metre
// short of 20 m.
TEST(LineFollowSpeed, ALeaderKeepsTheFormationSpeedOrCloseUpToTheSafetyCar) {
  struct Case {
    const char* name;
    bool safetyCarOut;
    float safetyCarGap;
    float wanted;
    float target;  // 999999: untouched
  };
  // Formation speed 30; the safety car runs at 20 m/s.
  const Case cases[] = {
      {"standing-start formation lap: the formation speed", false, 0.0f, 30.0f, 999999.0f},
      {"safety car 30 m ahead: its speed plus a fifth of the gap beyond 10 m", true, 30.0f, 24.0f, 999999.0f},
      {"safety car 15 m ahead: closer than 20 m also caps the target", true, 15.0f, 21.0f, 17.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars;
    cars.field.sessionPhase = 3;
    cars.field.startType = 1;
    KinematicCar safetyCarBody{{0.0f, 0.0f, -c.safetyCarGap}, 0.0f};
    safetyCarBody.speed = 20.0f;
    // The safety car is a driver of its own, entered in the field under its reserved slot id. The
    // leader measures the gap from the two lap distances, so this one has to be set to match the
    // body's position.
    AIDriver safety;
    safety.SetVehicle(&safetyCarBody, &cars.field);
    safety.SetSlotId(AIDriver::kSafetyCarId);
    safety.lapDistance = cars.a.lapDistance + c.safetyCarGap;
    cars.field.paceCarOut = c.safetyCarOut;
    if (c.safetyCarOut) cars.field.sessionPhase = 6;
    cars.a.targetSpeed = 999999.0f;
    // From above the wanted speed the follow speed takes it at once.
    cars.a.followSpeed = c.wanted + 0.5f;
    EXPECT_NEAR(cars.a.LineFollowSpeed(-2, -1), c.wanted, 1e-4f);
    EXPECT_NEAR(cars.a.targetSpeed, c.target, 1e-4f);
  }
}

// For the car beside 40 m behind, the gap used is -40 + 15 = -25 m, and 60 + (-25 - 10) / 5 = 53.
// When level, the gap is 15 m and the same sum gives 61, which the 60 m/s of a line leader caps.
TEST(LineFollowSpeed, ALeaderWithoutTheSafetyCarWaitsForTheLeaderBesideIt) {
  struct Case {
    const char* name;
    float besideAhead;  // how far the other line's leader runs ahead
    float wanted;
    float target;  // 999999: untouched
  };
  // Rolling lap with the safety car in: formation speed 30, so 60 m/s
  // leading a line, with a gap of at most the lap gap to the car beside + 15.
  const Case cases[] = {
      {"the car beside 40 m ahead: free to run", 40.0f, 60.0f, 999999.0f},
      {"level: closer than 20 m caps the target", 0.0f, 60.0f, 57.5f},
      {"the car beside 40 m behind: slower until it comes up", -40.0f, 53.0f, 56.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars(c.besideAhead);
    cars.field.sessionPhase = 3;
    cars.field.startType = 2;
    cars.a.targetSpeed = 999999.0f;
    cars.a.followSpeed = c.wanted + 0.5f;
    // The first argument is the car to follow, with -2 for a leader that has none; the second is
    // the car beside, with -1 in the tests where there is none.
    EXPECT_NEAR(cars.a.LineFollowSpeed(-2, 1), c.wanted, 1e-4f);
    EXPECT_NEAR(cars.a.targetSpeed, c.target, 1e-4f);
  }
}

TEST(LineFollowSpeed, ALuckyDogAsksTheSafetyCarToLetItBy) {
  for (const bool luckyDog : {false, true}) {
    SCOPED_TRACE(luckyDog);
    TwoCars cars;
    CountingSafetyCar controller;
    cars.field.safetyCar = &controller;
    cars.field.paceCarOut = true;
    cars.field.formationSpeed = 10.0f;
    KinematicCar safetyCarBody{{0.0f, 0.0f, -30.0f}, 0.0f};
    safetyCarBody.speed = 20.0f;
    AIDriver safety;
    safety.SetVehicle(&safetyCarBody, &cars.field);
    safety.SetSlotId(AIDriver::kSafetyCarId);
    safety.lapDistance = cars.a.lapDistance + 30.0f;
    cars.raceA.luckyDog = luckyDog;
    // The returned speed is of no interest here. One call must give exactly one push for a lucky
    // dog and none for another car.
    cars.a.LineFollowSpeed(-2, -1);
    EXPECT_EQ(controller.pushes, luckyDog ? 1 : 0);
  }
}

TEST(SideBySide, AgainstAHumanItTakesTheSideOfItsRecentMeanPlace) {
  struct Case {
    const char* name;
    float humanAt;  // the human's lateral place on the path
    float lateralMax;
    bool result;
    std::int32_t passSide;
    float lateralMin;
  };
  const Case cases[] = {
      {"level at 0: nothing to keep", 0.0f, 2.0f, true, 0, -2.0f},
      {"right of the path, not moving left", 1.5f, 2.0f, true, 1, 1.5f},
      {"left of the path", -1.5f, 2.0f, true, -1, -2.0f},
      {"no room left on that side", 1.5f, 1.0f, false, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars(0.0f);
    // Control kind 0 marks a car driven by a person, and the race record has to agree that it is a
    // player's.
    cars.carB.controlKind = 0;
    cars.raceB.localPlayer = true;
    NearCar& e = cars.Measure(20.0f, 20.0f);
    e.otherPathLateral = c.humanAt;
    cars.a.lateralMin = -2.0f;
    cars.a.lateralMax = c.lateralMax;
    bool result = true;
    // The human's place is judged from a mean over recent calls, so several are made and the last
    // answer counts. The lateral limits are narrowed in place; with the human at 1.5 and the
    // maximum at 1, the minimum stops at 1 so that the range never turns inside out.
    for (int call = 0; call < 4; ++call) result = cars.a.SideBySide(0, 0.0075f);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(cars.a.passSide, c.passSide);
    EXPECT_FLOAT_EQ(cars.a.lateralMin, c.lateralMin);
  }
}

// Lines are changed step by step: from 8 towards 10, or from 10 towards 7, the car takes 9 first.
// A refusal comes back as false, while already sharing the line is agreement with nothing to do.
TEST(SideBySide, AnotherAICarsLineIsTakenAfterADelayWhenThereIsRoom) {
  struct Case {
    const char* name;
    std::int32_t own;
    std::int32_t other;
    float roomLeft;
    float freeRight;
    bool agrees;
    std::int32_t taken;  // the line after the delay; 0: none asked for
  };
  const Case cases[] = {
      {"the same line", 9, 9, 1.0f, AIDriver::kFreeRoad, true, 0},
      {"a line to the left without room there", 9, 7, 0.05f, AIDriver::kFreeRoad, false, 0},
      {"the racing line with a car close on the right", 7, 8, 1.0f, 2.0f, false, 0},
      {"a line to the right with room", 7, 9, 1.0f, AIDriver::kFreeRoad, true, 9},
      {"on 9 behind a car on 10: it takes 10", 9, 10, 1.0f, AIDriver::kFreeRoad, true, 10},
      {"on 8 behind a car on 10: 9 first", 8, 10, 1.0f, AIDriver::kFreeRoad, true, 9},
      {"on 10 behind a car on 7: 9 first", 10, 7, 1.0f, AIDriver::kFreeRoad, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars(2.0f);
    cars.Measure(20.0f, 20.0f);
    cars.a.drivingLines = 4;
    cars.a.lineCode = c.own;
    cars.b.lineCode = c.other;
    cars.a.roomLeft = c.roomLeft;
    cars.a.freeAheadRight = c.freeRight;
    EXPECT_EQ(cars.a.SideBySide(0, 0.0075f), c.agrees);
    if (c.taken == 0) continue;
    // The first call starts the delay (0.5 to 1.5 s); the change follows.
    EXPECT_GE(cars.a.followLineDelay, 0.5f);
    EXPECT_LE(cars.a.followLineDelay, 1.5f);
    // The clock stands still, so it is the calls that use up the delay: 80 of 0.025 s make 2 s,
    // more than the longest delay of 1.5 s. The loop stops at the first change, since further
    // calls could carry a car from 9 on to its next line.
    for (int call = 0; call < 80 && cars.a.lineCode == c.own; ++call) EXPECT_TRUE(cars.a.SideBySide(0, 0.0075f));
    EXPECT_EQ(cars.a.lineCode, c.taken);
  }
}

// The move to the first line needs all three conditions together: B in A's column, B later in the
// line order, and B in the second line. Each of the other cases breaks one of them and must leave
// the state as it was.
TEST(ReactToCarAhead, FollowsInColumnAndGoesToTheFirstLine) {
  struct Case {
    const char* name;
    float lateral;       // B's offset across A's heading
    std::int32_t aLine;  // A's place in the line order
    bool bSecondLine;
    std::int32_t state;
  };
  const Case cases[] = {
      {"B ahead in column, after A in the order, in the second line", 0.0f, 0, true, AIState::CautionFirstLine},
      {"B ahead in column and before A in the order", 0.0f, 2, true, AIState::CautionSecondLine},
      {"B in the first line", 0.0f, 0, false, AIState::CautionSecondLine},
      {"B beside the column: no reaction", 2.5f, 0, true, AIState::CautionSecondLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars(30.0f);
    NearCar& e = cars.Measure(15.0f, 15.0f);
    e.otherLateral = c.lateral;
    cars.a.SetState(AIState::CautionSecondLine);
    cars.a.limitSpeed = 15.0f;
    cars.b.limitSpeed = 15.0f;
    cars.raceA.linePosition = c.aLine;
    cars.raceB.linePosition = 1;
    cars.raceB.secondLine = c.bSecondLine;
    cars.a.ReactToCarAhead(0);
    EXPECT_EQ(cars.a.state, c.state);
  }
}

TEST(ReactToCarAhead, ACarClosingFastStaysClearOfItsSide) {
  TwoCars cars(10.0f);
  NearCar& e = cars.Measure(20.0f, 12.0f);  // 1.25 s to reach it
  e.otherLateral = -0.5f;                   // a little to the left
  cars.a.lateralMin = -5.0f;
  cars.a.lateralMax = 5.0f;
  cars.a.limitSpeed = 20.0f;
  cars.b.limitSpeed = 20.0f;
  cars.a.ReactToCarAhead(0);
  // The lower limit moves to 3 m right of B: -0.5 + 3 = 2.5. B is slightly to the left, so A is
  // sent past on the right and the upper limit stays.
  EXPECT_FLOAT_EQ(cars.a.lateralMin, 2.5f);
  EXPECT_FLOAT_EQ(cars.a.lateralMax, 5.0f);
}

TEST(InitForControl, ForgetsWhatItKeptAboutTheCarsAround) {
  TwoCars cars;
  AIDriver& d = cars.a;
  cars.field.activeCars = 2;
  Rival& r = d.rivals[1];
  r.pressure = 4.0f;
  r.maxPressure = 6.0f;
  r.passDecision = Rival::kStayBehind;
  r.heldUntil = 50.0f;
  // Both pointers refer into this driver's own rival records. They must be cleared along with the
  // records, or the driver would go on following a car it has forgotten.
  d.followTarget = &r;
  d.sideBySideRecord = &r;
  d.passSideClaim = 1;
  d.passSideUntil = 40.0f;
  d.sideBySideUntil = 40.0f;
  d.laneMoveHoldUntil = 40.0f;
  d.partnerSwitchAt = 40.0f;
  d.freeAheadLeft = 3.0f;
  d.prevFreeBehindRight = 2.0f;
  d.followLineDelay = 0.3f;
  d.recovering = 1;
  d.spinCounter = 30;
  d.InitForControl();
  EXPECT_EQ(r.pressure, 0.0f);
  EXPECT_EQ(r.maxPressure, 0.0f);
  EXPECT_EQ(r.passDecision, Rival::kNoDecision);
  EXPECT_EQ(r.passAttemptAt, -1.0f);
  EXPECT_EQ(d.followTarget, nullptr);
  EXPECT_EQ(d.sideBySideRecord, nullptr);
  EXPECT_EQ(d.passSideClaim, 0);
  // A hold counts as over once its time lies in the past, so the test asks for any time before now
  // rather than a particular value.
  EXPECT_LT(d.passSideUntil, cars.field.now);
  EXPECT_LT(d.sideBySideUntil, cars.field.now);
  EXPECT_LT(d.laneMoveHoldUntil, cars.field.now);
  EXPECT_LT(d.partnerSwitchAt, cars.field.now);
  EXPECT_EQ(d.freeAheadLeft, AIDriver::kFreeRoad);
  EXPECT_EQ(d.prevFreeBehindRight, AIDriver::kFreeRoad);
  // A negative delay means that none is running; 0 or more would look like a wait already begun.
  EXPECT_LT(d.followLineDelay, 0.0f);
  EXPECT_EQ(d.recovering, 0);
  EXPECT_EQ(d.spinCounter, 0);
  EXPECT_EQ(d.stuckCheckAt, cars.field.now + 4.0f);
}

TEST(InitForControl, CopiesTheTracksAIValuesIntoTheWorkingCopies) {
  TwoCars cars;
  AIDatabase db;
  db.AISpec = {0.0f, 1.1f, 0.5f, 1.0f};
  cars.field.database = &db;
  cars.a.InitForControl();
  // The values end up in the field, which the drivers share, and not in the driver that was
  // initialised.
  EXPECT_EQ(cars.field.aiSpec, db.AISpec);
}

TEST(HealthCheck, ThePressureBuiltUpBehindEachCarFades) {
  struct Case {
    float before;
    float after;
  };
  // Larger pressures lose more in one check: 0.1 from 3, 0.2 from 5 and 1 from 10. A remainder too
  // small for the full loss, such as 0.05, ends at 0 and not below.
  const Case cases[] = {{0.05f, 0.0f}, {3.0f, 2.9f}, {5.0f, 4.8f}, {10.0f, 9.0f}};
  TwoCars cars;
  cars.field.activeCars = 4;
  for (std::size_t n = 0; n < 4; ++n) cars.a.rivals[n].maxPressure = cases[n].before;
  cars.a.HealthCheck();
  for (std::size_t n = 0; n < 4; ++n) EXPECT_NEAR(cars.a.rivals[n].maxPressure, cases[n].after, 1e-5f);
}

// The result repeats the side on which the other car passes, and 0 means no yielding. The car
// moves to the opposite side, 3 m from the middle: a pass on the right (1) gives -3, on the left
// (2) gives 3.
TEST(YieldTo, InARaceOnlyToACarThatLapsThisOne) {
  struct Case {
    const char* name;
    std::int32_t ownLaps;
    std::int32_t otherLaps;
    std::int32_t side;
    std::int32_t result;
    float lateralWanted;
  };
  const Case cases[] = {
      {"same lap count: never", 3, 3, 1, 0, 0.7f},
      {"this car is ahead on laps: never", 4, 3, 2, 0, 0.7f},
      {"lapped, the other passes right: move left", 3, 4, 1, 1, -3.0f},
      {"lapped, the other passes left: move right", 3, 4, 2, 2, 3.0f},
      {"lapped, no side given", 3, 4, 0, 0, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars;
    cars.field.sessionType = 10;
    cars.raceA.laps = c.ownLaps;
    cars.raceB.laps = c.otherLaps;
    cars.a.speed = 20.0f;
    // An unusual starting value, so that a lateral left untouched can be told from one that was
    // set to 0 or 3 m.
    cars.a.lateralWanted = 0.7f;
    EXPECT_EQ(cars.a.YieldTo(1, c.side), c.result);
    EXPECT_FLOAT_EQ(cars.a.lateralWanted, c.lateralWanted);
  }
}

TEST(YieldTo, NeverInThePitLaneNorWhenStanding) {
  TwoCars cars;
  // The other car is five laps up, so the lap count alone would call for yielding. What refuses it
  // in the first check is the pit lane branch under the car.
  cars.raceB.laps = 5;
  Waypoint pitLane;
  pitLane.branchId = 1;
  cars.a.lookAhead[0] = &pitLane;
  cars.a.speed = 20.0f;
  EXPECT_EQ(cars.a.YieldTo(1, 1), 0);
  cars.a.lookAhead[0] = &cars.mainPath;
  cars.a.speed = 0.0f;
  cars.a.lateralWanted = 0.7f;
  // A car that does not move gives way without moving aside.
  EXPECT_EQ(cars.a.YieldTo(1, 1), 1);
  EXPECT_FLOAT_EQ(cars.a.lateralWanted, 0.7f);
}

// A car has priority when it is heading for its pit lane or its lap does not count. This car
// yields only if the other has priority and it has none itself; when both have it, neither gives
// way.
TEST(YieldTo, QualifyingPriorityDecidesInQualifying) {
  struct Case {
    const char* name;
    bool ownToPits;
    std::int32_t ownValidity;
    bool otherToPits;
    std::int32_t otherValidity;
    bool ownPriority;
    std::int32_t result;
  };
  const Case cases[] = {
      {"both on counting laps: nobody has priority", false, 2, false, 2, false, 0},
      {"the other heads for its pit lane", false, 2, true, 2, false, 1},
      {"the other's lap does not count", false, 2, false, 1, false, 1},
      {"the other has not started a lap", false, 2, false, 0, false, 1},
      {"both have priority: no need", true, 2, false, 1, true, 0},
      {"only this car has it", false, 1, false, 2, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars;
    cars.field.sessionType = 6;
    cars.a.speed = 20.0f;
    cars.a.SetWantedBranch(c.ownToPits ? cars.a.garagePitLane : 0);
    cars.b.SetWantedBranch(c.otherToPits ? cars.b.garagePitLane : 0);
    cars.raceA.validity = c.ownValidity;
    cars.raceB.validity = c.otherValidity;
    EXPECT_EQ(cars.a.QualifyingPriority(), c.ownPriority);
    EXPECT_EQ(cars.a.YieldTo(1, 1), c.result);
  }
  TwoCars race;
  race.a.SetWantedBranch(race.a.garagePitLane);
  EXPECT_FALSE(race.a.QualifyingPriority());  // no priority outside qualifying
}

// The missing time of -1 is smaller than any real lap, so a plain comparison would get these cases
// wrong. A car without a lap yields to one that has a lap, and is never yielded to.
TEST(YieldTo, InPracticeToACarWithTheBetterBestLap) {
  struct Case {
    const char* name;
    float own;
    float other;
    std::int32_t result;
  };
  const Case cases[] = {
      {"the other is faster", 92.0f, 90.0f, 1},
      {"the other is slower", 90.0f, 92.0f, 0},
      {"the other has no lap yet", 90.0f, -1.0f, 0},
      {"this car has no lap yet", -1.0f, 90.0f, 1},
      {"neither has a lap", -1.0f, -1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCars cars;
    cars.field.sessionType = 2;
    cars.a.speed = 20.0f;
    cars.raceA.bestLap = c.own;
    cars.raceB.bestLap = c.other;
    EXPECT_EQ(cars.a.YieldTo(1, 1), c.result);
  }
}

}  // namespace
