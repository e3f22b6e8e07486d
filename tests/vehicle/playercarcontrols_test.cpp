// The player car's controls and driving aids case by case: shift filters,
// automatic reverse, speed-sensitive steering, stability control, a car
// without a driver and gear selections after paddle shifts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "physics/rigidbody.h"
#include "planneddriver.h"
#include "playercarrig.h"
#include "profile/playerfile/playerfileitems.h"
#include "tempfolder.h"
#include "straighttrackpath.h"
#include "testtrace.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/racecontrollink.h"

namespace {

// Steps one player car with a scripted driver and compares its gears, pedals and aid forces with
// expected values. A test sets the driver's plan, the aid choices or the car's own fields, lets
// StepFor run the physics, and then reads the car's state. Player file, driver, path and race
// control are offered through link registrations, each declared after the object it names. The
// plain cases call the functions for steering share, stability correction and clutch holding
// directly, without a car.
constexpr double kStep = 1.0 / 360.0;

class PlayerCarControlsTest : public ::testing::Test {
 protected:
  // The fixed seeds make the random draws repeat from run to run; a fatal failure here also skips
  // the test body.
  void SetUp() override {
    randomSource.Fill(7, 7);
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.Load());
  }
  // Rounds to whole steps: 0.1 s is 36 steps and kStep itself is one. The time is multiplied out
  // from the count, so rounding errors do not build up over a long run.
  void StepFor(double seconds) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      ++stepCount;
      rig.car.PhysicsStep(stepCount * kStep);
    }
  }
  double Now() const { return stepCount * kStep; }

  // Members are destroyed in reverse order, so the car goes first, while its links are still
  // registered. The log needs the folder's path, and each registration needs the object above it.
  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  PlayerFileItems playerFile;
  LinkRegistration<PlayerFileItems> playerFileLink{playerFile};
  PlannedDriver driver;
  LinkRegistration<VehicleInput> driverLink{driver};
  PlayerCarRig rig;
  // Runs on across reloads within a test, so a plan that waits for a moment has to count from
  // Now().
  std::int64_t stepCount = 0;
};

TEST_F(PlayerCarControlsTest, RepeatShiftsDropsAQuickSecondPress) {
  struct Case {
    double gap;  // s between the two presses
    std::int32_t target;
  };
  playerFile.repeatShifts.value = 1;
  for (const Case& c : {Case{0.08, 1}, Case{0.12, 2}}) {
    SCOPED_TRACE(c.gap);
    const double first = Now() + 0.5;
    ASSERT_TRUE(rig.Load());
    // The lambda holds first and c by reference and is valid only in this pass of the loop; the
    // next pass replaces it before it steps the car.
    driver.plan = [&](double t, PlayerInputs& in) {
      in.brake = 1.0f;
      in.shiftUp = (t > first && t <= first + 0.02) || (t > first + c.gap && t <= first + c.gap + 0.02);
    };
    StepFor(1.0);
    EXPECT_EQ(rig.car.engine.targetGear, c.target);
  }
}

TEST_F(PlayerCarControlsTest, ShiftFiltersFollowTheirSettings) {
  struct Case {
    const char* name;
    std::int32_t repeat, kind, raw, mode, gear, direction;
    double since, timer;
    bool allowOverride, allowed;
  };
  // Repeat 1 refuses a press the same way after 80 ms but takes it after 120 ms, or the other way
  // at 80 ms. With repeat 5 and a change under way, a timer of -0.5 refuses the press and -1.5
  // allows it.
  const Case cases[] = {
      {"repeat 1, 80 ms", 1, 3, 1, 0, 2, 0, 0.08, 0.0, true, false},
      {"repeat 1, 120 ms", 1, 3, 1, 0, 2, 0, 0.12, 0.0, true, true},
      {"repeat 1, other way", 1, 3, -1, 0, 2, 0, 0.08, 0.0, true, true},
      {"repeat 5, changing", 5, 3, 1, 0, 2, 1, 5.0, -0.5, true, false},
      {"repeat 5, change ending", 5, 3, 1, 0, 2, 1, 5.0, -1.5, true, true},
      {"after an automatic up-shift", 0, 6, 1, 3, 2, 0, 0.3, 0.0, true, false},
      {"no override, automatic up", 0, 0, 1, 1, 2, 0, 5.0, 0.0, false, false},
      {"no override, up from reverse", 0, 0, 1, 1, -1, 0, 5.0, 0.0, false, true},
      {"no override, down from neutral", 0, 0, -1, 2, 0, 0, 5.0, 0.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDVehicle& car = rig.car;
    car.time = 10.0;
    car.engine.requestKind = c.kind;
    car.engine.requestTime = 10.0 - c.since;
    car.engine.gear = c.gear;
    car.engine.shiftDirection = c.direction;
    car.engine.shiftTimer = c.timer;
    car.aidParameters.allowManualOverride = c.allowOverride;
    car.controlMemory.lastShift = 0;
    EXPECT_EQ(car.ShiftPressAllowed(c.raw, c.mode, c.repeat, 0.55), c.allowed);
  }
}

TEST_F(PlayerCarControlsTest, AutoReverseTakesASecondOfPedal) {
  struct Case {
    bool autoReverse;
    std::int32_t gearAfterBrake;
  };
  for (const Case& c : {Case{true, -1}, Case{false, 0}}) {
    SCOPED_TRACE(c.autoReverse);
    ASSERT_TRUE(rig.Load());
    rig.car.choices.aids[3] = 3;
    // Running: a stopped engine would have the gearbox select neutral to start.
    rig.car.StartEngine(true);
    driver.settings.autoReverse = c.autoReverse;
    driver.plan = [](double, PlayerInputs& in) { in.brake = 1.0f; };
    StepFor(0.8);
    EXPECT_EQ(rig.car.engine.targetGear, 0) << "not yet";
    StepFor(2.5);
    EXPECT_EQ(rig.car.engine.targetGear, c.gearAfterBrake);
    if (!c.autoReverse) continue;
    driver.plan = [](double, PlayerInputs& in) { in.throttle = 1.0f; };
    StepFor(0.1);
    EXPECT_GT(rig.car.controls.brake, 0.9) << "in reverse the accelerator brakes";
    StepFor(1.2);
    EXPECT_GE(rig.car.engine.targetGear, 0) << "a second of accelerator leaves reverse (neutral, then first)";
  }
}

TEST_F(PlayerCarControlsTest, ACarWithoutDriverInputHoldsTheBrake) {
  driver.plan = [](double, PlayerInputs& in) { in.throttle = 1.0f; };
  rig.car.controls.takesInput = 0;
  StepFor(0.5);
  EXPECT_EQ(rig.car.controls.brake, 1.0);
  EXPECT_EQ(rig.car.controlMemory.rawThrottle, 0.0) << "the accelerator is not read";
  for (std::size_t k = 0; k < 4; ++k) EXPECT_GT(rig.car.controls.brakeCapacity[k], rig.car.drive.baseBrakeTorque[k]);
}

// Selection 0 stands for the released H-shifter. After a paddle shift from neutral to first it
// must not pull the car out of gear; after selector gear 2 it does select neutral.
TEST_F(PlayerCarControlsTest, AnHShifterReleaseAfterAPaddleShiftKeepsTheGear) {
  struct Case {
    const char* name;
    std::int32_t selection;  // the first request: a selection, or -2 for a paddle up
    std::int32_t afterRelease;
  };
  const Case cases[] = {{"paddle", -2, 1}, {"selector", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(rig.Load());
    HDVehicle& car = rig.car;
    car.RequestManualGear(c.selection, c.selection == -2 ? 1 : 0, false, false);
    car.RequestManualGear(0, 0, false, false);
    EXPECT_EQ(car.engine.targetGear, c.afterRelease);
  }
}

// The share rises in proportion to speed up to 64 and then stays at the factor: 0.5 x 32 / 64 =
// 0.25, while 90 still gives 0.5.
TEST(PlayerCarControlCases, SpeedSensitiveSteeringGrowsWithSpeed) {
  struct Case {
    double factor, speed, share;
  };
  const Case cases[] = {{0.5, 64.0, 0.5}, {0.5, 90.0, 0.5}, {0.5, 32.0, 0.25}, {0.5, 0.0, 0.0}, {0.0, 64.0, 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(SpeedSensitiveShare(c.factor, c.speed), c.share, 1e-12) << c.speed;
}

// The correction takes the sign of the error. Level 1 needs an error of 0.2 for the 0.054 that
// level 2 gives at 0.1, and at an error of 1.0 it gives half as much, 0.15 against 0.3.
TEST(PlayerCarControlCases, StabilityControlActsOutsideItsBand) {
  struct Case {
    std::int32_t level;
    double error, correction;
  };
  const Case cases[] = {{2, 0.03, 0.0},         {2, -0.03, 0.0}, {2, 0.1, 0.054}, {1, 0.05, 0.0},
                        {1, -0.2, -0.054},      {2, 1.0, 0.3},   {1, 1.0, 0.15},  {0, 1.0, 0.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(StabilityCorrection(c.level, c.error), c.correction, 1e-12) << c.level << " " << c.error;
}

}  // namespace

TEST_F(PlayerCarControlsTest, SpinRecoveryTurnsAStandingCarTowardsThePath) {
  // The path runs along +x; the car stands facing -z, a quarter turn off.
  StraightTrackPath path(1000.0f, 300.0f, 600.0f);
  LinkRegistration<TrackPath> pathLink{path};
  struct Case {
    std::int32_t level;
    bool turns;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(rig.Load(50.0, 0.0));
    rig.car.choices.aids[kSpinRecoveryAid] = c.level;
    // Leftovers from an earlier step: without them the zero checks would pass even if the step
    // never cleared the two vectors.
    rig.car.aidForce = {1.0, 2.0, 3.0};
    rig.car.aidTorque = {4.0, 5.0, 6.0};
    StepFor(kStep);
    EXPECT_EQ(rig.car.aidForce.Length(), 0.0) << "the aids' force is cleared every step";
    if (c.turns) {
      // Towards +x is a negative turn about the vertical.
      EXPECT_LT(rig.car.aidTorque.y, -15000.0);
    } else {
      EXPECT_EQ(rig.car.aidTorque.Length(), 0.0);
    }
  }
}

TEST_F(PlayerCarControlsTest, SpinRecoveryPushesACarOffThePathBackTowardsIt) {
  // The path runs along +x, 5 m to each side; the car faces -z, towards the
  // path's next point when it stands 50 m out.
  StraightTrackPath path(1000.0f, 300.0f, 600.0f, 5.0f);
  LinkRegistration<TrackPath> pathLink{path};
  struct Case {
    const char* name;
    std::int32_t level;
    // Distance from the path's centre line: 3 m lies within its 5 m half width, 50 m far outside.
    double z;
    bool pushes, turns;
  };
  const Case cases[] = {
      {"level 2, off the path", 2, 50.0, true, false},
      {"level 1, off the path", 1, 50.0, false, false},
      {"level 2, on the path across it", 2, 3.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(rig.Load(500.0, c.z));
    rig.car.choices.aids[kSpinRecoveryAid] = c.level;
    StepFor(kStep);
    const Vector3d forward = rig.car.chassis->orientation.Column(2) * -1.0;
    if (c.pushes) {
      EXPECT_NEAR(Dot(rig.car.aidForce, forward), 2000.0, 1e-3);
      EXPECT_NEAR(rig.car.aidForce.Length(), 2000.0, 1e-9);
    } else {
      EXPECT_EQ(rig.car.aidForce.Length(), 0.0);
    }
    EXPECT_EQ(rig.car.aidTorque.Length() > 0.0, c.turns);
  }
}

TEST(PlayerCarControlCases, TheClutchIsHeldThroughAStandingStart) {
  struct Case {
    const char* name;
    bool setting;
    std::int32_t shiftMode;
    RaceStartState start;
    bool held;
  };
  // Phase 4 holds the clutch even with a time of 10 s; phase 5 still does at 0.2 s but no longer
  // at 0.33 s. Shift mode 0 leaves the clutch to the driver.
  const Case cases[] = {
      {"countdown", true, 3, {true, false, 4, 10.0}, true},
      {"just after the green", true, 1, {true, false, 5, 0.2}, true},
      {"a third of a second on", true, 3, {true, false, 5, 0.33}, false},
      {"setting off", false, 3, {true, false, 4, 0.0}, false},
      {"manual shifting", true, 0, {true, false, 4, 0.0}, false},
      {"rolling start", true, 3, {true, true, 4, 0.0}, false},
      {"not a race", true, 3, {false, false, 4, 0.0}, false},
      {"formation", true, 3, {true, false, 3, 0.0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsClutchForStart(c.setting, c.shiftMode, c.start), c.held) << c.name;
}

TEST_F(PlayerCarControlsTest, HoldClutchOnStartKeepsTheClutchDownInTheCountdown) {
  class Countdown : public VehicleRaceControl {
   public:
    // Always phase 4, so the start never comes and the hold lasts as long as the setting is on.
    RaceStartState RaceStart() override { return {true, false, 4, 1.0}; }
  } countdown;
  LinkRegistration<VehicleRaceControl> raceLink{countdown};
  playerFile.holdClutchOnStart.value = 1;
  rig.car.choices.aids[kShiftModeAid] = 3;
  // With the automatic clutch off and no clutch in the plan, a value of 1.0 has to come from the
  // start hold.
  rig.car.choices.aids[kAutoClutchAid] = 0;
  driver.plan = [](double, PlayerInputs& in) { in.throttle = 0.5f; };
  StepFor(0.1);
  EXPECT_EQ(rig.car.controls.clutch, 1.0);
  // Changed on the running car: the setting has to take effect while driving, without a reload.
  playerFile.holdClutchOnStart.value = 0;
  StepFor(0.1);
  EXPECT_EQ(rig.car.controls.clutch, 0.0) << "the driver's clutch without the setting";
}
