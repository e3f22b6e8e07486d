// The player car's rules case by case: set-up, the adaptive step, the
// drivetrain, engine management and the driver's adjustments.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "playercarrig.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/definition/vehicledefinition.h"

namespace {

// Runs the player car's rules from single functions up to the whole car. Small tables of cases
// check the set-up and sub-step functions, edited copies of a definition file check what loading
// refuses, and a loaded car is stepped to check averages, recovery and ground friction. The
// drivetrain and the engine management run on bare cars whose fields each test sets by hand.
// PhysicsStep is given the absolute time and DrivetrainStep a duration, so a loop over the first
// passes i * kStep.
constexpr double kStep = 1.0 / 360.0;

// The console lines the car shows.
class ConsoleLines : public OnScreenService {
 public:
  // Stored as a string, so the line does not depend on the caller's buffer. The other two
  // arguments are ignored.
  void AddMessage(const char* text, std::int32_t, std::uint32_t) override { lines.emplace_back(text); }
  // Removal is ignored, so the list keeps each line that was ever shown.
  void RemoveMessage(const char*) override {}
  std::vector<std::string> lines;
};

// ---- Set-up ----------------------------------------------------------

TEST(PlayerCarSetupCases, TracksAndWheelbasesPlaceTheWheels) {
  struct Case {
    double frontTrack;
    double expectedFrontX;  // the left front wheel's x about a centre of 0
  };
  // A track of 0 keeps the model's own x of 0.81; any other value here is halved to give it.
  const Case cases[] = {{0.0, 0.81}, {1.6, 0.8}, {1.7, 0.85}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frontTrack);
    VehicleDefinition d;
    d.FrontWheelTrack = c.frontTrack;
    // Left front, right front, left rear, right rear, with left at positive x and the front at
    // negative z.
    std::array<Vector3d, 4> centres{{{0.81, 0.3, -1.3}, {-0.81, 0.3, -1.3}, {0.8, 0.3, 1.3}, {-0.8, 0.3, 1.3}}};
    PlaceWheelCentres(centres, d, 0.0);
    EXPECT_NEAR(centres[0].x, c.expectedFrontX, 1e-12);
    EXPECT_NEAR(centres[1].x, -c.expectedFrontX, 1e-12);
    EXPECT_NEAR(centres[2].x, 0.8, 1e-12) << "the rear keeps its track";
  }
  VehicleDefinition d;
  d.LeftWheelBase = 2.8;
  std::array<Vector3d, 4> centres{{{0.8, 0.3, -1.3}, {-0.8, 0.3, -1.3}, {0.8, 0.3, 1.3}, {-0.8, 0.3, 1.3}}};
  PlaceWheelCentres(centres, d, 0.0);
  // The wheelbase grows from 2.6 to 2.8, so each axle moves 0.1 outwards.
  EXPECT_NEAR(centres[2].z - centres[0].z, 2.8, 1e-12);
  EXPECT_NEAR(centres[0].z, -1.4, 1e-12) << "half the change at each end";
}

TEST(PlayerCarSetupCases, RollingStartsAimAtAShareOfTheRevLimit) {
  struct Case {
    double speed;
    double fraction;
  };
  // From 0 to 10 m/s the share rises by 0.1. At that rate 50 m/s would give 0.95, but it is held
  // at 0.85. A negative speed counts by its size.
  for (const Case& c : {Case{10.0, 0.55}, Case{50.0, 0.85}, Case{0.0, 0.45}, Case{-10.0, 0.55}})
    EXPECT_DOUBLE_EQ(RollingTargetFraction(c.speed), c.fraction) << c.speed;
}

TEST(PlayerCarSetupCases, DrivingAidsFollowTheirRules) {
  struct Case {
    std::array<std::int32_t, 13> set;
    std::int32_t antilock, clutch, lift, blip, mode;
  };
  // High enough that no level asked for in the cases is cut, which leaves the rules between the
  // aids to show.
  const std::array<std::int32_t, 13> allowed{3, 2, 2, 3, 1, 1, 1, 3, 2, 1, 1, 1, 1};
  const Case cases[] = {
      {{0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 1, 1, 3},  // shift mode 3 with auto clutch off
      {{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 1, 1, 1, 3},  // bit 0 adds the lift, the blip is kept
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 0, 0, 0, 0, 0},  // no clutch: no lift, no blip
      {{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 0, 0, 0, 0},  // stability control brings anti-lock brakes
      {{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 2, 0, 0, 0, 0},  // and so does brake help
  };
  for (const Case& c : cases) {
    const auto aids = ResolveDrivingAids(c.set, allowed);
    EXPECT_EQ(aids[1], c.antilock);
    EXPECT_EQ(aids[4], c.clutch);
    EXPECT_EQ(aids[11], c.lift);
    EXPECT_EQ(aids[12], c.blip);
    // The mode is worked out from the resolved aids, not from the levels asked for, so it sees the
    // clutch, lift and blip that the rules added or took away.
    EXPECT_EQ(ShiftAssistanceMode(aids), c.mode);
  }
  std::array<std::int32_t, 13> limited = allowed;
  limited[0] = 1;
  EXPECT_EQ(ResolveDrivingAids({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, limited)[0], 1) << "the allowed level caps";
}

TEST(PlayerCarSetupCases, TheFailureRateSetsTheEnginesLife) {
  struct Case {
    std::int32_t rate;
    bool race;
    double scale;
    double life;
  };
  // Rate 0 gives a life that no running time reaches. The scale divides at rate 2 in a race, 8000
  // / 4 = 2000, and is left out outside a race. A scale of -1 leaves the life as it was.
  const Case cases[] = {{0, true, 4.0, std::numeric_limits<double>::max()}, {1, true, 4.0, 8000.0},
                        {2, true, 4.0, 2000.0}, {2, false, 4.0, 8000.0}, {3, true, -1.0, 8000.0}};
  for (const Case& c : cases) EXPECT_EQ(ScaledEngineLife(8000.0, c.rate, c.race, c.scale), c.life) << c.rate;
}

TEST(PlayerCarSetupCases, AParcFermeCarStartsWithTheRecordsShareOfItsTank) {
  GarageValue fuel;
  fuel.Min = 5.0;
  fuel.Step = 1.0;
  // The first choice is 5 litres and 115 steps follow, which makes 120.
  fuel.Count = 116;  // a tank of 120 litres
  // The record holds a share of 65535, so 32768 gives about 60.0009 litres, inside the tolerance.
  // A record of 0 gives an empty tank even though the setting's Min is 5.
  EXPECT_NEAR(ParcFermeFuel(fuel, 32768), 60.0, 1e-3);
  EXPECT_EQ(ParcFermeFuel(fuel, 65535), 120.0);
  EXPECT_EQ(ParcFermeFuel(fuel, 0), 0.0);
}

// A copy of the sample definition with one key line changed.
class PlayerCarRefusalTest : public ::testing::Test {
 protected:
  std::string EditedDefinition(const std::string& from, const std::string& to) {
    std::string text = ReadWholeFile(ContentFolder() + PlayerCarRig::kCarFolder + "A9GT.hdv");
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Replacing at npos would throw, so a key that is not found fails the expectation above and
    // the text is written unchanged. Where it is found, the first match alone is replaced.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    WriteWholeFile(folder / "A9GT.hdv", text);
    return folder / "A9GT.hdv";
  }
  bool LoadEdited(const std::string& from, const std::string& to) {
    const std::string car = ContentFolder() + PlayerCarRig::kCarFolder;
    // The definition comes from the temporary folder, the vehicle file from the content folder.
    return rig.car.LoadFromFiles(EditedDefinition(from, to), car + "A9GT.veh", "", "", false);
  }
  bool Traced(const std::string& text) const {
    for (const std::string& line : log.Messages())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // Declared before the trace, which is built on its folder and so must be destroyed first.
  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  PlayerCarRig rig;
};

TEST_F(PlayerCarRefusalTest, AChassisWithoutMassOrInertiaIsRefusedNotStepped) {
  struct Case {
    const char* from;
    const char* to;
    const char* trace;
  };
  const Case cases[] = {
      {"Mass=1180", "Mass=50", "the car is not driven"},
      {"Inertia=(1420,1560,420)", "Inertia=(1420,1,420)", "Vehicle has zero or negative inertia in at least one direction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // The cases load into one rig in turn, so each load has to clear whatever the one before it
    // left.
    EXPECT_FALSE(LoadEdited(c.from, c.to));
    EXPECT_TRUE(Traced(c.trace));
    EXPECT_FALSE(rig.car.loaded);
    rig.car.PhysicsStep(kStep);  // nothing to step, nothing breaks
  }
  // Written through the same temporary copy, this shows that the refusals come from the edited
  // values and that a refused load does not spoil a later one.
  EXPECT_TRUE(LoadEdited("Mass=1180", "Mass=1180")) << "the unchanged car loads";
}

TEST_F(PlayerCarRefusalTest, AModelThatDoesNotBindLeavesNoDrivenCar) {
  // The model loader leaves its error file in the working folder.
  const std::filesystem::path working = std::filesystem::current_path();
  // The working folder belongs to the whole process. An EXPECT goes on after a failure, so the
  // line that puts it back is still reached.
  std::filesystem::current_path(folder.path());
  EXPECT_FALSE(LoadEdited("PhysicalModelFile=A9GT", "PhysicalModelFile=NoSuchModel"));
  std::filesystem::current_path(working);
  EXPECT_TRUE(Traced("does not bind"));
  EXPECT_FALSE(rig.car.loaded);
}

// ---- The step ---------------------------------------------------------

TEST(PlayerCarStepCases, TheCorrectorsFractionSetsTheSubStep) {
  struct Case {
    double fraction;
    double speed;
    double expected;  // of a remaining time of 1/360 s
  };
  const double r = kStep;
  // At 10 m/s, 0.7 * 2.5 = 1.75 covers the whole remaining time. The fourth case would ask for
  // less than 3e-12 s and is raised to the floor.
  const Case cases[] = {
      {0.7, 10.0, r},                      // x 2.5 above 2.5 m/s: accepted
      {0.7, 2.0, r / 2.0},                 // half the remaining time
      {0.3, 0.0, 0.999 * 0.3 * r},         // a share of it
      {1e-9, 0.0, 3.814697265625e-6},      // never below 2^-18 s
      {1.0, 0.0, r},
  };
  // The speed is passed squared.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NextSubStep(c.fraction, c.speed * c.speed, r), c.expected) << c.fraction;
}

TEST(PlayerCarStepCases, WheelAnglesKeepTheirSign) {
  // One whole turn is taken off towards zero: -7 + 2 * pi = -0.7168, not a value between 0 and 2 *
  // pi.
  EXPECT_NEAR(WrapWheelAngle(-7.0), -0.7168146928204138, 1e-12);
  EXPECT_NEAR(WrapWheelAngle(7.0), 0.7168146928204138, 1e-12);
  EXPECT_EQ(WrapWheelAngle(1.0), 1.0);
}

class PlayerCarLoadedTest : public ::testing::Test {
 protected:
  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  PlayerCarRig rig;
};

TEST_F(PlayerCarLoadedTest, TheFirstAligningAverageIsAQuarterOfTheFirstValue) {
  ASSERT_TRUE(rig.Load());
  // One step and no more, since a second would mix its own forces into the average.
  rig.car.PhysicsStep(kStep);
  const double first = rig.car.wheels[0].lateralForce + rig.car.wheels[1].lateralForce;
  EXPECT_EQ(rig.car.step.aligningAverage, 0.25 * first);
}

TEST_F(PlayerCarLoadedTest, ANonFiniteStepIsUndoneAndTheCarStopped) {
  ASSERT_TRUE(rig.Load());
  // One second of driving, so that the bad step comes after ordinary ones and there is a state to
  // go back to.
  for (int i = 1; i <= 360; ++i) rig.car.PhysicsStep(i * kStep);
  const Vector3d before = rig.car.chassis->position;
  rig.car.externalForce = {std::nan(""), 0.0, 0.0};
  rig.car.PhysicsStep(361 * kStep);
  // Taken away again, so the steps that follow start from the restored state with finite input.
  rig.car.externalForce = {};
  EXPECT_EQ(rig.car.chassis->position.x, before.x);
  EXPECT_EQ(rig.car.chassis->velocity.LengthSquared(), 0.0);
  EXPECT_TRUE(rig.car.step.nonFiniteTraced);
  for (int i = 362; i <= 400; ++i) rig.car.PhysicsStep(i * kStep);
  // A NaN in one body would spread to those joined to it, so the whole model is checked and not
  // just the chassis.
  for (const RigidBody& body : rig.car.model.bodies) EXPECT_TRUE(std::isfinite(body.position.y)) << body.name;
  int traced = 0;
  for (const std::string& line : log.Messages()) traced += line.find("non-finite") != std::string::npos ? 1 : 0;
  // One bad step leaves one line, and the 39 steps after it add none.
  EXPECT_EQ(traced, 1);
}

TEST_F(PlayerCarLoadedTest, UndertrayFrictionGrowsWithTheSlidingSpeedUpToOneMetreASecond) {
  ASSERT_TRUE(rig.Load());
  HDVehicle& car = rig.car;
  struct Case {
    double sliding;
    double expectedShare;  // of the friction at 1 m/s and above
  };
  double full = 0.0;
  // The case at 1 m/s has to come first, because it sets the full friction the others are measured
  // against.
  for (const Case& c : {Case{1.0, 1.0}, Case{2.0, 1.0}, Case{0.5, 0.5}}) {
    // Contact forces add to what the bodies already carry, so each case starts from none.
    car.model.ClearBodyForces();
    for (HDWheel& w : car.wheels) w.detached = 1;  // only the undertray touches
    car.step.contactCount = 1;
    car.chassis->position.y -= 0.0;
    const Vector3d point = car.chassis->position + car.chassis->orientation.Transform(car.contactPoints[0]);
    // Moves the car so that the contact point lies 1 cm below y = 0, whatever its height was
    // before.
    const Vector3d sink{0.0, -0.01 - point.y, 0.0};
    car.chassis->position += sink;
    car.chassis->velocity = {c.sliding, 0.0, 0.0};
    // Without rotation the contact point slides at exactly the chassis's speed.
    car.chassis->SetAngularVelocity({});
    car.ApplyGroundContacts();
    // Undone, so that each case begins at the same place.
    car.chassis->position -= sink;
    // The car slides towards positive x, so the friction is a negative x force.
    const double friction = -car.chassis->force.x;
    if (c.sliding == 1.0) full = friction;
    EXPECT_GT(full, 0.0);
    EXPECT_NEAR(friction, c.expectedShare * full, 1e-9 * full) << c.sliding;
    EXPECT_TRUE(car.step.groundContact);
  }
}

// ---- Drivetrain ---------------------------------------------------------

// A car of four wheel bodies and no model: the drivetrain alone.
class DrivetrainTest : public ::testing::Test {
 protected:
  // Inverse inertias of 1 and 10 keep the sums short. Both torque pairs are 0, so the engine gives
  // no torque and its speed changes through the clutch and friction alone.
  void SetUp() override {
    for (std::size_t k = 0; k < 4; ++k) {
      bodies[k].orientation = Matrix3d::Identity();
      car.wheels[k].wheelBody = &bodies[k];
      car.wheels[k].inverseSpinInertia = 1.0;
    }
    car.drive.inverseDrivelineInertia = 10.0;
    car.drive.inverseEngineInertia = 10.0;
    car.drive.ratios = {-10.0, 10.0, 7.0};
    car.drive.forwardGears = 2;
    car.engine.torque.table = {{0.0, 0.0}, {0.0, 0.0}};
  }
  void RoadTorques(double t) {
    // Set, not added, so a second call replaces the torque of the first. The x axis is the wheels'
    // spin axis.
    for (RigidBody& b : bodies) b.torque = {t, 0.0, 0.0};
  }
  std::array<RigidBody, 4> bodies;
  HDVehicle car;
};

TEST_F(DrivetrainTest, AStandingCarOnItsBrakesKeepsEveryWheelLocked) {
  car.engine.gear = 0;
  for (double& b : car.controls.brakeCapacity) b = 500.0;
  RoadTorques(300.0);
  car.DrivetrainStep(kStep);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(car.wheels[k].spin, 0.0);
    // The brakes give the 300 needed to hold the wheel and not the 500 they could.
    EXPECT_EQ(car.drive.solved[k], -300.0);
    EXPECT_NEAR(bodies[k].torque.x, 0.0, 1e-9) << "brake and road cancel";
  }
  // 600 is 100 more than the capacity, and that rest turns the wheels.
  RoadTorques(600.0);  // more than the brakes hold: the wheels turn
  car.DrivetrainStep(kStep);
  for (const HDWheel& w : car.wheels) EXPECT_GT(w.spin, 0.0);
}

TEST_F(DrivetrainTest, AReleasedClutchSlipsUntilTheSpeedsMeetThenLocks) {
  car.engine.gear = 0;
  car.drive.clutchTorque = 50.0;
  car.engineSpeed = 100.0;
  car.drivelineSpeed = 0.0;
  // The clutch's 50 slows the engine by 500 rad/s² and speeds up the driveline as much, so the gap
  // of 100 closes after 0.1 s with both at 50. The step of 0.2 s is split at that moment; without
  // the split the speeds would pass each other.
  car.DrivetrainStep(0.2);
  EXPECT_EQ(car.drive.segments, 2) << "slipping, then locked";
  EXPECT_NEAR(car.engineSpeed, 50.0, 1e-9);
  // Exactly equal, since after locking the two turn as one.
  EXPECT_EQ(car.engineSpeed, car.drivelineSpeed);
}

TEST_F(DrivetrainTest, DrivelineFrictionOpposesTheMotion) {
  struct Case {
    std::int32_t gear;
    double speed;
    double torque;  // the friction torque for a friction value of 40
  };
  // In neutral 14 of the 40 act at 10 rad/s, and at 1 rad/s half as much, so the friction fades
  // towards standstill instead of jumping between signs.
  const Case cases[] = {{0, 10.0, -14.0}, {0, -10.0, 14.0}, {0, 1.0, -7.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    car.engine.gear = c.gear;
    car.drive.clutchFriction = 40.0;
    car.controls.clutch = 1.0;  // no clutch torque: the driveline turns alone
    car.engineSpeed = 0.0;
    car.drivelineSpeed = c.speed;
    const double h = 1e-4;
    car.DrivetrainStep(h);
    // The step is short enough for the friction to stay constant over it. The speed change per
    // second is the torque times the inverse inertia of 10: -14 gives -140 rad/s².
    EXPECT_NEAR((car.drivelineSpeed - c.speed) / h, 10.0 * c.torque, 1e-6);
  }
}

TEST_F(DrivetrainTest, WithAllTheDriveToTheRearTheFrontGetsNoneFromTheSplit) {
  car.drive.layout = 1;
  car.drive.rearSplit = 1.0;
  car.drive.lastDriveTorque = 100.0;
  std::array<double, 4> road{};
  car.ApplyDifferentials(kStep, road);
  // What is written to the array is a correction on top of each wheel's own 100: -100 leaves the
  // front with none and +100 gives the rear 200.
  EXPECT_DOUBLE_EQ(road[0] + 100.0, 0.0) << "the front's own drive torque is cancelled";
  EXPECT_DOUBLE_EQ(road[1] + 100.0, 0.0);
  EXPECT_DOUBLE_EQ(road[2], 100.0) << "and the rear's doubled";
}

TEST_F(DrivetrainTest, TheHandbrakeReleasesTheCentreDifferential) {
  car.drive.layout = 1;
  car.drive.rearSplit = 0.5;
  car.drive.preload = 100.0;
  car.drive.preload4wd = {1.0, 0.0, 0.0};
  car.drive.handbrakeRelease = 0.5;
  // The front turns at twice the rear's speed, so the differential brakes it, a positive torque
  // against a negative spin, and drives the rear by as much.
  car.wheels[0].spin = car.wheels[1].spin = -20.0;
  car.wheels[2].spin = car.wheels[3].spin = -10.0;
  struct Case {
    double handbrake;
    double frontTorque;
  };
  // The preload of 100 gives 25 at a wheel. Fading evenly from 0 would leave 6.25 at a handbrake
  // of 0.375; the 12.5 fits a fade that begins at 0.25, half the release value, and is complete at
  // 0.5.
  for (const Case& c : {Case{0.0, 25.0}, Case{0.375, 12.5}, Case{0.5, 0.0}, Case{0.9, 0.0}}) {
    car.controls.handbrake = c.handbrake;
    std::array<double, 4> road{};
    car.ApplyDifferentials(kStep, road);
    EXPECT_DOUBLE_EQ(road[0], c.frontTorque) << c.handbrake;
    EXPECT_DOUBLE_EQ(road[2], -c.frontTorque) << c.handbrake;
  }
}

// ---- Engine ---------------------------------------------------------------

TEST(EngineTorqueCurveCases, TheTableInterpolatesAndNeverReadsPastItsEnds) {
  EngineTorqueCurve curve;
  // Each pair holds the closed-throttle torque and the range the throttle adds to it. Pairs are 8
  // rad/s apart.
  curve.table = {{-10.0, 50.0}, {-20.0, 80.0}, {-30.0, 90.0}, {-40.0, 100.0}};
  // 20 / 8 = 2.5 lies halfway between the last two pairs: -35 + 95 = 60. Those pairs also give 60
  // by themselves, so the two checks below are what show the interpolation.
  EXPECT_DOUBLE_EQ(curve.Evaluate(20.0, 1.0, 0.0), 60.0);
  EXPECT_DOUBLE_EQ(curve.lastClosed, -35.0);
  EXPECT_DOUBLE_EQ(curve.lastRange, 95.0);
  EXPECT_DOUBLE_EQ(curve.Evaluate(24.0, 1.0, 0.0), 60.0) << "at a pair exactly";
  EXPECT_DOUBLE_EQ(curve.Evaluate(1e6, 1.0, 0.0), 60.0) << "beyond the end: the last pair";
  EXPECT_DOUBLE_EQ(curve.Evaluate(-50.0, 1.0, 0.0), 40.0) << "below 0: the first pair";
  // An empty table gives no torque instead of reading a pair it lacks.
  EXPECT_EQ(EngineTorqueCurve{}.Evaluate(100.0, 1.0, 0.0), 0.0);
}

class EngineControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    car.engine.revLimit = 1000.0;
    car.engine.limiterBand = 20.0;
    car.engine.boostLevel = 0;
    car.engine.fuel = 50.0;
    car.engine.life = 1000.0;
    car.engine.idleLow = 80.0;
    car.engine.idleHigh = 120.0;
    car.engine.idleThrottle = 0.0;
  }
  // Declared before its registration, so the link is taken down while the console still exists.
  ConsoleLines console;
  LinkRegistration<OnScreenService> consoleLink{console};
  HDVehicle car;
};

TEST_F(EngineControlTest, TheRevLimiterCutsAcrossItsBand) {
  struct Case {
    double speed;
    double throttle;
  };
  // The band lies around the limit, from 990 to 1010. At 995 the throttle is multiplied by (1010 -
  // 995) / 20 = 0.75.
  for (const Case& c : {Case{995.0, 0.75}, Case{1010.0, 0.0}, Case{1020.0, 0.0}, Case{989.0, 1.0}}) {
    car.engineSpeed = c.speed;
    // The limiter changes the throttle in place, so each case sets it anew.
    car.controls.throttle = 1.0;
    car.UpdateEngineControl(false, 0);
    EXPECT_DOUBLE_EQ(car.controls.throttle, c.throttle) << c.speed;
  }
  EXPECT_DOUBLE_EQ(car.engine.limiterCut, 0.166) << "the largest cut";
}

TEST_F(EngineControlTest, TheStarterCranksAtNineTimesIdleASecond) {
  // Barely above 0, which is enough to set the starter going.
  car.engine.starterTimer = 1e-9;
  car.engineSpeed = 0.0;
  car.UpdateEngineControl(false, 0);
  // Nine times the low idle of 80 is 720 rad/s a second, or 2 rad/s in one step of 1/360 s.
  EXPECT_NEAR(car.engineSpeed, 720.0 * kStep, 1e-9);
  // Forty steps reach 80. The rest show that cranking stops at exactly that speed and does not run
  // past it.
  for (int i = 0; i < 100; ++i) car.UpdateEngineControl(false, 0);
  EXPECT_EQ(car.engineSpeed, 80.0);
  EXPECT_EQ(car.engine.starterTimer, 0.0);
}

TEST_F(EngineControlTest, WaterPressureReadsInFullUpToBoiling) {
  // 373.16 K is the boiling point of water; up to there the temperature makes no difference.
  EXPECT_DOUBLE_EQ(WaterPressureTarget(500.0, 373.16), 500.0 * 0.301625);
  EXPECT_DOUBLE_EQ(WaterPressureTarget(500.0, 300.0), 500.0 * 0.301625);
  EXPECT_LT(WaterPressureTarget(500.0, 400.0), 500.0 * 0.301625);
}

TEST_F(EngineControlTest, BoostsComeAtOnceThenEvery150SecondsEightTimes) {
  // The session type belongs to the global game, so it is saved here and put back at the end for
  // the tests that follow.
  const std::int32_t session = game.sessionType;
  game.sessionType = 10;
  car.engine.boostLevel = 0;
  double now = 100.0;
  car.UpdateBoost(true, 1, now, 10.0);
  EXPECT_EQ(car.engine.boostCount, 1) << "the first boost is there at once";
  // Starts at 1 because the first boost is already used; seven more make eight.
  for (int boost = 1; boost < 8; ++boost) {
    now += 15.0;
    car.UpdateBoost(false, 1, now, 10.0);  // ends
    // A negative start time means that no boost is running.
    EXPECT_LT(car.engine.boostStart, 0.0);
    // Just past the wait, which is counted from the end of the last boost.
    now += 150.0 + 1e-3;
    car.UpdateBoost(true, 1, now, 10.0);
  }
  EXPECT_EQ(car.engine.boostCount, 8);
  now += 15.0;
  car.UpdateBoost(false, 1, now, 10.0);
  console.lines.clear();
  // The wait is well over, so the refusal can come from the count alone.
  car.UpdateBoost(true, 1, now + 200.0, 10.0);
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines.back(), "No more boosts available");
  game.sessionType = session;
}

TEST_F(EngineControlTest, TheBoostCountdownShowsOnlyTheLastSeconds) {
  const std::int32_t session = game.sessionType;
  game.sessionType = 11;
  car.engine.lastBoostEnd = 0.0;
  console.lines.clear();
  // 150 - 138 = 12 s are left, which is too many to show. At 140 the 10 left are.
  car.UpdateBoost(false, 0, 138.0, 10.0);  // 12 s to wait
  EXPECT_TRUE(console.lines.empty());
  car.UpdateBoost(false, 0, 140.0, 10.0);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0], "Seconds Until Boost: 10");
  car.engineSpeed = 950.0;
  car.engine.boostStart = 1.0;
  // Twenty seconds after its start the boost still runs at 950 rad/s.
  car.UpdateBoost(false, 1, 21.0, 10.0);
  EXPECT_EQ(car.engine.boostStart, 1.0) << "a boost runs on while the engine is fast";
  game.sessionType = session;
}

TEST_F(EngineControlTest, BrakeBiasShowsFrontToRear) {
  // The value is the rear's share, so the front's is 100 - 44 = 56.
  EXPECT_EQ(BrakeBiasText(0.44), "Brake Bias (F:R) 56.0:44.0");
  car.controls.rearBrakeValue.Min = 0.4;
  car.controls.rearBrakeValue.Step = 0.01;
  car.controls.rearBrakeValue.Count = 5;
  // The last of five choices: 0.4 + 4 * 0.01 = 0.44. One step back gives 0.43.
  car.controls.rearBrakeValue.Setting = 4;
  car.AdjustBrakeBias(1);
  EXPECT_EQ(car.controls.rearBrakeValue.Setting, 4) << "stays at the last choice";
  car.AdjustBrakeBias(-1);
  EXPECT_DOUBLE_EQ(car.controls.rearBrakeShare, 0.43);
  EXPECT_EQ(console.lines.back(), "Brake Bias (F:R) 57.0:43.0");
}

TEST_F(EngineControlTest, LaunchControlArmsHoldsTheRevsAndLaunchesOnRelease) {
  // Without a launch efficiency the car has no launch control, so the press gives a message and
  // leaves the state at 0.
  car.UpdateLaunchControl(true);
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines.back(), "Launch control is not available on this vehicle");
  EXPECT_EQ(car.engine.launchState, 0);
  // Let go between presses, so that the next true is a new press.
  car.UpdateLaunchControl(false);

  car.engine.launchEfficiency = 0.9;
  car.engine.launchLow = 300.0;
  car.engine.launchHigh = 400.0;
  car.engine.gear = 1;
  car.UpdateLaunchControl(true);
  EXPECT_EQ(car.engine.launchState, 0) << "arms only in neutral";
  car.UpdateLaunchControl(false);
  car.engine.gear = 0;
  car.UpdateLaunchControl(true);
  EXPECT_EQ(car.engine.launchState, 1);
  struct Case {
    double speed;
    double throttle;
  };
  // Full throttle below 300, none from 400 and an even fall between: 350 is halfway and gives 0.5.
  for (const Case& c : {Case{250.0, 1.0}, Case{350.0, 0.5}, Case{400.0, 0.0}}) {
    car.engineSpeed = c.speed;
    car.controls.throttle = 1.0;
    car.UpdateLaunchControl(true);
    EXPECT_DOUBLE_EQ(car.controls.throttle, c.throttle) << c.speed;
    EXPECT_EQ(car.controls.clutch, 1.0) << "the clutch is open while armed";
    EXPECT_EQ(car.controls.brake, 1.0) << "and the car held";
  }
  car.engineSpeed = 350.0;
  // Back to full before the release, because a lifted throttle would end the launch.
  car.controls.throttle = 1.0;
  car.UpdateLaunchControl(false);
  EXPECT_EQ(car.engine.launchState, 2) << "the release launches";
  // The clutch closes with the release, which sets the car going.
  EXPECT_EQ(car.controls.clutch, 0.0);
  car.controls.throttle = 0.5;
  car.UpdateLaunchControl(false);
  EXPECT_EQ(car.engine.launchState, 0) << "a lifted throttle ends the launch";
}

TEST_F(EngineControlTest, FuelNoiseIsDefinedAtEveryTime) {
  // Negative times and a very large one are included, so the noise must not rely on the clock
  // being small or past zero.
  for (double t : {-1000.3, -3.3, -0.01, 0.0, 7.7, 1e7}) {
    car.time = t;
    const double n = car.FuelNoise();
    EXPECT_TRUE(std::isfinite(n)) << t;
    car.engine.fuel = 0.5;
    // Little fuel can lower the feed but not raise it above full. A NaN would fail this comparison
    // too.
    EXPECT_LE(car.FuelFeedFactor(), 1.0);
  }
}

}  // namespace
