// The last driving step of a computer driver: which lines it may move to,
// its drift to the preferred line, and the recovery of a car that spun,
// stopped off its line or got stuck, one step at a time on a straight road
// (along +z, laterals growing along +x) with three driving lines.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/recovery/recoverylines.h"
#include "ai/states/aistate.h"
#include "waypointtext.h"

namespace {

// A real AIDriver is stepped against a car that does nothing by itself, so each outcome follows
// from the values a test has set. RecoveryRig joins road, field, car and driver; a step moves the
// clock, tracks the path and then calls CheckRecovery. The results are read from the driver's line
// code, controls and timers. The line code holds either a driving line's number, such as 8 for the
// racing line, or a RecoveryLine stage, and many tests write a stage directly to start halfway
// through a recovery.
constexpr float kAlongPath = 3.14159265f;  // the yaw of a car heading along +z
// Added to kAlongPath it gives travel along +x, since -sin(3/2 pi) is 1 and -cos(3/2 pi) is 0: at
// right angles to the heading of a car that points along the road.
constexpr float kHalfPi = 1.5707963f;

// A car whose place, motion, gear and rear-wheel traction the test sets.
class RecoveryCar final : public DriverCar {
 public:
  Vector3 Position() const override { return position; }
  Vector3 Velocity() const override { return velocity; }
  float Yaw() const override { return yaw; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float, float) const override { return 50.0f; }
  float AISpeedLookup(float, const Vector3&, float, float) const override { return 50.0f; }
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 5.0f; }
  // The front wheels, 0 and 1, report full traction; a test changes the rear pair alone.
  float TractionRatio(int wheel) const override { return wheel >= 2 ? rearTraction : 1.0f; }
  std::int32_t Gear() const override { return gear; }
  void RequestGear(std::int32_t n) override { gear = n; }

  // Moving at `speed` in the direction of yaw `direction`.
  void Move(float speed, float direction) { velocity = {-std::sin(direction) * speed, 0.0f, -std::cos(direction) * speed}; }

  // Velocity does not move the position. A test that needs the car to cover ground must change
  // both.
  Vector3 position{0.0f, 0.0f, 101.0f};
  Vector3 velocity;
  float yaw = kAlongPath;
  std::int32_t gear = 4;
  float rearTraction = 0.5f;
};

// One driver and its car on the straight, racing on the racing line.
struct RecoveryRig {
  // The driver keeps working with the addresses of the rig's own car and field, so a rig must stay
  // where it was built. The path is tracked once at the end so that Current() can be used before
  // the first step.
  RecoveryRig() {
    EXPECT_TRUE(file.read);
    file.db.Restart();
    field.database = &file.db;
    field.rand.Seed(3);
    driver.SetVehicle(&car, &field);
    driver.SetSlotId(0);
    field.activeIds[0] = 0;
    field.activeCars = 1;
    driver.drivingLines = 3;
    driver.SetState(AIState::Racing);
    // The same line the tests start on, so no drift begins unless a test asks for another line.
    driver.preferredLine = 8;
    driver.TrackPath();
    EXPECT_NE(driver.Current(), nullptr);
  }

  // One AI step: the clock on, the path tracked, the recovery step run.
  void Step() {
    // The clock moves first, so a timer set during the step equals the field's time afterwards
    // plus its length, which the tests compare directly.
    field.now += field.dt;
    driver.TrackPath();
    driver.CheckRecovery();
  }

  // Steps until the line code changes or `seconds` have passed; the time
  // the change came at, or -1.
  float StepUntilLineChanges(float seconds) {
    // Changes are measured against the code at the time of the call. The last step may begin just
    // before the end and finish up to one dt after it, so a change can be reported slightly late.
    const std::int32_t before = driver.lineCode;
    const float end = field.now + seconds;
    while (field.now < end) {
      Step();
      if (driver.lineCode != before) return field.now;
    }
    return -1.0f;
  }

  DatabaseFromText file{FileOf(StraightPath(80, 10.0f, true, 8.0f))};
  DriverField field;
  RecoveryCar car;
  AIDriver driver;
};

// Each TEST_F gets a fresh rig through this base. The table tests build their own rig for each row
// instead, so no timer or counter passes from one row to the next.
class RecoveryTest : public ::testing::Test, protected RecoveryRig {};

TEST_F(RecoveryTest, SlidingSidewaysForElevenStepsStartsARecovery) {
  car.Move(3.0f, kAlongPath + kHalfPi);
  // Each sideways step adds 5 points: ten make 50, which is not yet a spin, while the 49 + 5 = 54
  // reached below is.
  for (int k = 0; k < 10; ++k) Step();
  EXPECT_EQ(driver.spinCounter, 50);
  EXPECT_EQ(driver.lineCode, 8);
  // One step along the heading takes off one point only.
  car.Move(3.0f, kAlongPath);
  Step();
  EXPECT_EQ(driver.spinCounter, 49);
  EXPECT_EQ(driver.lineCode, 8);
  // 54 points: past the limit.
  car.Move(3.0f, kAlongPath + kHalfPi);
  Step();
  EXPECT_EQ(driver.lineCode, RecoveryLine::Decide);
  EXPECT_EQ(driver.spinCounter, 0);
  EXPECT_EQ(car.gear, 3) << "a spin in a high gear drops one";
}

TEST_F(RecoveryTest, ASlowSlideIsNoSpin) {
  car.Move(0.4f, kAlongPath + kHalfPi);
  // At 5 points a step this would be far past the limit, so the zero count shows that sliding at
  // 0.4 m/s earns no points.
  for (int k = 0; k < 40; ++k) Step();
  EXPECT_EQ(driver.spinCounter, 0);
  EXPECT_EQ(driver.lineCode, 8);
}

TEST_F(RecoveryTest, OnOneDrivingLineASpinKeepsTheRacingLine) {
  driver.drivingLines = 1;
  car.Move(3.0f, kAlongPath + kHalfPi);
  // Eleven steps would make 55 points. The spin is still handled, as the cleared counter and the
  // dropped gear show, but the line code does not enter a recovery.
  for (int k = 0; k < 11; ++k) Step();
  EXPECT_EQ(driver.spinCounter, 0);
  EXPECT_EQ(driver.lineCode, 8);
  EXPECT_EQ(car.gear, 3);
}

TEST(RecoveryCasesTest, AStuckCarBacksOffThenStopsAndRejoinsOnTheNearerOuterLine) {
  struct Case {
    float x;
    std::int32_t rejoinLine;
  };
  for (const Case c : {Case{-3.0f, 6}, Case{7.0f, 10}}) {
    SCOPED_TRACE(c.x);
    RecoveryRig rig;
    AIDriver& driver = rig.driver;
    rig.car.position.x = c.x;
    rig.driver.TrackPath();
    // Not 1 m in 4 s: it backs off.
    const float reversing = rig.StepUntilLineChanges(6.0f);
    EXPECT_EQ(driver.lineCode, RecoveryLine::ReverseOut);
    EXPECT_GT(reversing, 4.0f);
    EXPECT_LT(reversing, 4.1f);
    // Still stuck at the next check: it stops and rejoins.
    const float stopping = rig.StepUntilLineChanges(6.0f);
    EXPECT_EQ(driver.lineCode, RecoveryLine::StopThenRejoin);
    EXPECT_NEAR(stopping - reversing, 4.0f, 0.06f);
    EXPECT_EQ(driver.spinCounter, 0);
    // The car has no speed, so the stopping stage is over at once and this one step picks the line
    // by the car's side of the road.
    rig.Step();
    EXPECT_EQ(driver.lineCode, c.rejoinLine);
    EXPECT_EQ(driver.recovering, 1);
  }
}

TEST_F(RecoveryTest, ACarLetGoAfterStandingIsNotStuck) {
  Step();
  // Standing on the grid for ten seconds: no driving step runs.
  field.now += 10.0f;
  // The gap is longer than the four seconds a stuck car is given, yet the line holds: time without
  // steps does not count, and the wait starts afresh here.
  Step();
  EXPECT_EQ(driver.lineCode, 8);
  // Once let go it has four seconds to get moving.
  EXPECT_LT(StepUntilLineChanges(3.9f), 0.0f);
}

TEST_F(RecoveryTest, AReversingCarStopsOnceItsBackFacesTheLine) {
  driver.lineCode = RecoveryLine::ReverseOut;
  // Puts the stuck check out of reach, so the car's angle is what ends the reversing.
  driver.stuckCheckAt = field.now + 4.0f;
  car.position.x = 5.0f;
  car.yaw = kAlongPath - 0.4f;
  Step();
  EXPECT_EQ(driver.lineCode, RecoveryLine::ReverseOut);
  // Pointing straight away from its waypoint's line point.
  const Vector3 away = car.position - driver.Current()->linePoint;
  // Forward is (-sin yaw, -cos yaw), so this atan2 points the nose along `away` and the tail at
  // the line point. For an `away` of (0, 0, 1) it gives half a turn, the heading along the road.
  // The extra 0.3 shows that a rough match is enough.
  car.yaw = std::atan2(-away.x, -away.z) + 0.3f;
  Step();
  EXPECT_EQ(driver.lineCode, RecoveryLine::StopThenRejoin);
  EXPECT_NEAR(driver.recoveryUntil, field.now + 2.0f, 1e-4f);
}

TEST_F(RecoveryTest, AMovingCarIsNeverStuck) {
  for (int k = 0; k < 400; ++k) {
    car.Move(2.0f, kAlongPath);
    // Being stuck is judged by ground covered: at 2 m/s the car makes 8 m in four seconds, against
    // the 1 m it needs.
    car.position.z += 2.0f * field.dt;
    Step();
  }
  EXPECT_EQ(driver.lineCode, 8);
}

TEST(RecoveryCasesTest, StopThenRejoinBrakesUntilAlmostStill) {
  struct Case {
    float x;
    std::int32_t rejoinLine;
  };
  for (const Case c : {Case{-2.0f, 6}, Case{6.0f, 10}}) {
    SCOPED_TRACE(c.x);
    RecoveryRig rig;
    AIDriver& driver = rig.driver;
    rig.car.position.x = c.x;
    driver.lineCode = RecoveryLine::StopThenRejoin;
    // The speeds close in on the limit from above: 0.21 m/s still brakes and 0.19 m/s below
    // rejoins. Throttle and steer are set again before each step to prove that the step clears
    // them.
    for (const float speed : {5.0f, 1.0f, 0.21f}) {
      rig.car.Move(speed, kAlongPath);
      driver.throttle = 1.0f;
      driver.steer = 0.3f;
      rig.Step();
      EXPECT_EQ(driver.lineCode, RecoveryLine::StopThenRejoin);
      EXPECT_EQ(driver.brake, 1.0f);
      EXPECT_EQ(driver.throttle, 0.0f);
      EXPECT_EQ(driver.steer, 0.0f);
    }
    rig.car.Move(0.19f, kAlongPath);
    rig.Step();
    EXPECT_EQ(driver.lineCode, c.rejoinLine);
    EXPECT_NEAR(driver.recoveryUntil, rig.field.now + 2.0f, 1e-4f);
  }
}

TEST_F(RecoveryTest, ADisabledCarKeepsItsRejoinCode) {
  driver.lineCode = RecoveryLine::Rejoin;
  driver.SetState(AIState::Disabled);
  Step();
  EXPECT_EQ(driver.lineCode, RecoveryLine::Rejoin);
  EXPECT_EQ(driver.recovering, 1);
  driver.SetState(AIState::Racing);
  Step();
  EXPECT_EQ(driver.lineCode, 6);
}

TEST_F(RecoveryTest, TheRecoveryEndsOnceTheCarIsBackAtSpeed) {
  driver.lineCode = RecoveryLine::Rejoin;
  Step();
  ASSERT_EQ(driver.recovering, 1);
  car.Move(20.0f, kAlongPath);
  Step();
  EXPECT_EQ(driver.recovering, 1) << "20 m/s is not yet back at speed";
  car.Move(51.0f, kAlongPath);
  Step();
  EXPECT_EQ(driver.recovering, 0);
}

TEST(RecoveryCasesTest, StoppedOffTheLineTheCarDecidesByWhereItPoints) {
  struct Case {
    const char* name;
    float yaw;
    float motion;  // direction of travel
    float speed;
    float rearTraction;
    std::int32_t line;
  };
  // At 2 m/s a car facing along the path rejoins even with poor rear traction, while at 10 m/s
  // traction decides. In the last row heading and travel are 1.55 rad apart, so only 2 *
  // cos(1.55), about 0.04 m/s, is forward motion, and the car waits although it does not point
  // against the path.
  const Case cases[] = {
      {"rolls forwards slowly: rejoin", kAlongPath, kAlongPath, 2.0f, 0.5f, RecoveryLine::Rejoin},
      {"fast but gripping: rejoin", kAlongPath, kAlongPath, 10.0f, 1.0f, RecoveryLine::Rejoin},
      {"fast and sliding: wait", kAlongPath, kAlongPath, 10.0f, 0.5f, RecoveryLine::Decide},
      {"points against the path: turn round", 0.0f, kAlongPath, 2.0f, 0.5f, RecoveryLine::TurnRound},
      {"across the path moving sideways: wait", kAlongPath + 1.45f, kAlongPath - 0.1f, 2.0f, 0.5f,
       RecoveryLine::Decide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryRig rig;
    rig.driver.lineCode = RecoveryLine::Decide;
    rig.car.yaw = c.yaw;
    rig.car.Move(c.speed, c.motion);
    rig.car.rearTraction = c.rearTraction;
    rig.Step();
    EXPECT_EQ(rig.driver.lineCode, c.line);
    if (c.line == RecoveryLine::TurnRound) {
      EXPECT_NEAR(rig.driver.recoveryUntil, rig.field.now + 3.0f, 1e-4f);
    }
  }
}

TEST_F(RecoveryTest, TurningRoundReversesUntilThePathIsAhead) {
  driver.lineCode = RecoveryLine::Decide;
  car.yaw = 0.0f;
  car.Move(1.0f, kAlongPath);
  Step();
  ASSERT_EQ(driver.lineCode, RecoveryLine::TurnRound);
  car.position.x = 7.0f;
  car.Move(6.0f, 0.0f);
  Step();
  EXPECT_EQ(driver.lineCode, RecoveryLine::TurnRound);
  EXPECT_EQ(driver.throttle, 1.0f);
  // Turned far enough to face along the path: decide again.
  car.yaw = kAlongPath - 0.3f;
  Step();
  EXPECT_EQ(driver.lineCode, RecoveryLine::Decide);
}

TEST_F(RecoveryTest, TurningRoundGivesUpWhenItsTimeIsOver) {
  driver.lineCode = RecoveryLine::TurnRound;
  // Replaces the three seconds a turn normally gets. One step stays within 0.1 s, and the four
  // after it pass the limit while the car still faces the wrong way.
  driver.recoveryUntil = field.now + 0.1f;
  car.yaw = 0.0f;
  car.position.x = 7.0f;
  car.Move(6.0f, 0.0f);
  Step();
  EXPECT_EQ(driver.lineCode, RecoveryLine::TurnRound);
  for (int k = 0; k < 4; ++k) Step();
  EXPECT_EQ(driver.lineCode, RecoveryLine::StopThenRejoin);
}

TEST_F(RecoveryTest, LinePermissionsFollowTheSqueezes) {
  driver.leftSqueezeUntil = field.now + 1.0f;
  // A time already past, which leaves the right side free.
  driver.rightSqueezeUntil = -1.0f;
  Step();
  EXPECT_EQ(driver.leftAllowed, 0);
  EXPECT_EQ(driver.rightAllowed, 1);
  field.now += 1.0f;
  Step();
  EXPECT_EQ(driver.leftAllowed, 1);
}

TEST_F(RecoveryTest, APreferredLineIsTakenOnlyWhenItsSideIsFree) {
  driver.lineCode = 9;
  driver.preferredLine = 7;
  driver.leftSqueezeUntil = field.now + 1.0f;
  // Twenty steps take less than the one-second squeeze, so the line must hold throughout; the jump
  // of the clock afterwards ends it.
  for (int k = 0; k < 20; ++k) Step();
  EXPECT_EQ(driver.lineCode, 9) << "a squeeze on the left holds the car";
  field.now += 1.0f;
  Step();
  EXPECT_EQ(driver.lineCode, 7);
  EXPECT_EQ(driver.prevLineCode, 9);
  EXPECT_GT(driver.lineBlend, 0.99f);
}

TEST_F(RecoveryTest, FromOneOuterLaneTheCarGoesByTheMiddleLane) {
  driver.lineCode = 10;
  driver.preferredLine = 7;
  Step();
  EXPECT_EQ(driver.lineCode, 9);
  // The preferred line is kept through the move to 9, so a later step can finish the way to 7.
  EXPECT_EQ(driver.preferredLine, 7);
}

TEST(RecoveryCasesTest, NoDriftToThePreferredLineWhilePassing) {
  struct Case {
    const char* name;
    // Sets a single condition on a fresh rig, so a held line points to that condition. The timed
    // ones end two seconds ahead, well after the one step taken.
    void (*busy)(AIDriver&, float now);
  };
  const Case cases[] = {
      {"passing", [](AIDriver& d, float) { d.passSide = 1; }},
      {"changing line", [](AIDriver& d, float now) { d.lineChangeUntil = now + 2.0f; }},
      {"holding a lane", [](AIDriver& d, float now) { d.laneMoveHoldUntil = now + 2.0f; }},
      {"preferred line not yet due", [](AIDriver& d, float now) { d.preferredLineFrom = now + 2.0f; }},
      {"side by side", [](AIDriver& d, float) { d.sideBySideRecord = &d.rivals[1]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryRig rig;
    rig.driver.lineCode = 9;
    rig.driver.preferredLine = 10;
    c.busy(rig.driver, rig.field.now);
    rig.Step();
    EXPECT_EQ(rig.driver.lineCode, 9);
  }
}

TEST_F(RecoveryTest, ACarHeadingForThePitsMovesToTheLeftLane) {
  driver.SetState(AIState::ToPitEntry);
  driver.lineCode = 9;
  // The preferred line is still 8, so the move to 7 comes from the state and not from the usual
  // drift.
  Step();
  EXPECT_EQ(driver.lineCode, 7);
}

TEST_F(RecoveryTest, TheFollowTargetOnlyOutlivesAPendingYellow) {
  // Points into the driver's own rivals, so the step drops a reference here and frees nothing.
  driver.followTarget = &driver.rivals[2];
  field.yellowState = 1;
  Step();
  EXPECT_EQ(driver.followTarget, &driver.rivals[2]);
  field.yellowState = 2;
  Step();
  EXPECT_EQ(driver.followTarget, nullptr);
}

}  // namespace
