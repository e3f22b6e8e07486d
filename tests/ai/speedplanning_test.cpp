// Speed planning: point-mass cars lapping the sample circuits on their own
// planning, pedals and gears, and the planning's rules on small paths.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "ai/driver/driverrace.h"
#include "ai/driver/waypointsides.h"
#include "ai/waypointground.h"
#include "contentfolder.h"
#include "drivingfield.h"
#include "waypointtext.h"

namespace {

// The track name is both the folder and the file name, so "KestrelRidge" gives
// GameData/Locations/KestrelRidge/KestrelRidge.aiw. The pieces are joined as they stand, so
// ContentFolder() must end with a separator.
std::string SampleCircuit(const std::string& track) {
  return ContentFolder() + "GameData/Locations/" + track + "/" + track + ".aiw";
}

// Members are destroyed in reverse order, so each link goes before the object it registers, and
// the ground goes before the database it was built on. Keep the declarations in this order.
class PlannedLaps : public ::testing::TestWithParam<const char*> {
 protected:
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
  WaypointGround ground{db};
  LinkRegistration<AIGround> groundLink{ground};
};

TEST_P(PlannedLaps, TenLapsEachNearTheReferenceLapOnTheRoad) {
  db.InitFrom(SampleCircuit(GetParam()), 100);
  db.Restart();
  ASSERT_GT(db.waypointCount, 100);
  DrivingField run(db);
  run.planSpeed = true;
  run.aimTime = 0.3f;
  run.AddCar(*db.GetWaypoint(0), 0.0f, 0.0f);
  AIDriver& d = *run.drivers[0];
  const KinematicCar& car = *run.cars[0];
  // This has to follow AddCar and come before the checks below, which read the reference lap time
  // and the driver's expected lap time, 5% above it.
  d.PreparePerformanceAll();
  ASSERT_GT(db.refLapTime, 0.0f);
  ASSERT_GT(d.personality.refCornerSpeed, 0.0f);
  EXPECT_FLOAT_EQ(d.personality.expectedLapTime, 1.05f * db.refLapTime);

  // The first lap starts from rest; ten flying laps follow.
  std::vector<float> laps;
  float lastCrossing = -1.0f;
  float lastDistance = 0.0f;
  int offRoad = 0;
  int notFinite = 0;
  // Ten timed laps need eleven line crossings, because the first one only starts the clock. The
  // 48000-step cap, 20 minutes at 40 steps a second, ends the run for a car that is stuck or very
  // slow.
  for (int step = 0; laps.size() < 10 && step < 40 * 100 * 12; ++step) {
    run.Step();
    ASSERT_NE(d.lookAhead[0], nullptr);
    const Waypoint& w = *d.lookAhead[0];
    // The lateral offset is positive to the right of the path, so each side is compared with its
    // own width.
    if (d.lateral > RightWidth(w) || -d.lateral > LeftWidth(w)) ++offRoad;
    for (const float v : {d.steer, d.throttle, d.brake, car.position.x, car.position.z, car.speed})
      notFinite += std::isfinite(v) ? 0 : 1;
    // A crossing shows as the lap distance falling by more than half a lap. On a 4000 m lap, going
    // from 3999 to 1 counts, while rolling back from 50 to 48 does not.
    if (d.lapDistance < lastDistance - 0.5f * db.lap_length) {
      if (lastCrossing >= 0.0f) laps.push_back(run.field.now - lastCrossing);
      lastCrossing = run.field.now;
    }
    lastDistance = d.lapDistance;
  }
  // The loop may also have ended on its step cap, so the count is checked before the lap times
  // mean anything.
  ASSERT_EQ(laps.size(), 10u);
  for (const float lap : laps) EXPECT_NEAR(lap, db.refLapTime, 0.1f * db.refLapTime);
  EXPECT_EQ(offRoad, 0);
  EXPECT_EQ(notFinite, 0);
}

INSTANTIATE_TEST_SUITE_P(Circuits, PlannedLaps, ::testing::Values("KestrelRidge", "PortHalloran"));

TEST(SpeedPlanning, MarginCrossesZeroGentlyAndGrowsByDoubling) {
  AIDriver d;
  const float rising[] = {-3, -3, -3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  // The margin creeps away from zero at 0.01 and doubles each step. When the raw value changes
  // sign, the result is held at exactly 0 for one step before it grows the other way. After 1.28
  // the expected value is the raw 5, not 2.56.
  const float expected[] = {-0.01f, -0.02f, -0.04f, 0.0f, 0.01f, 0.02f, 0.04f,
                            0.08f,  0.16f,  0.32f,  0.64f, 1.28f, 5.0f,  5.0f};
  for (std::size_t k = 0; k < std::size(rising); ++k) {
    SCOPED_TRACE(k);
    // Smoothing builds on the previous smoothed margin, so that is saved before the raw value
    // overwrites it.
    d.prevSpeedMargin = d.speedMargin;
    d.speedMargin = rising[k];
    d.SmoothMargin();
    // The test moves the three-entry history on itself, after smoothing, so the next raw value
    // gets a slot of its own.
    d.historyIndex = (d.historyIndex + 1) % 3;
    EXPECT_NEAR(d.speedMargin, expected[k], 1e-5f);
  }
}

// A straight closed path 10 m between waypoints, and one car on it at
// `speed` with the waypoint ahead of it current.
struct StraightRun {
  // The driving field refers to the database inside `file`, so `file` must be declared before
  // `run`: it is then built first and destroyed last.
  explicit StraightRun(float speed) : file(FileOf(StraightPath(60, 10.0f, true))) {
    file.db.Restart();
    run = std::make_unique<DrivingField>(file.db);
    run->AddCar(*file.db.GetWaypoint(5), 0.0f, speed);
    // Tests read lookAhead[0] before they plan, so the path has to be tracked here.
    driver().TrackPath();
  }
  AIDriver& driver() { return *run->drivers[0]; }
  // The raw margin of the last planning, before its smoothing.
  float RawMargin() { return driver().marginHistory[static_cast<std::size_t>(driver().historyIndex)]; }

  DatabaseFromText file;
  std::unique_ptr<DrivingField> run;
};

TEST(SpeedPlanning, ARestrictedPitLaneWaypointAheadSlowsTheCar) {
  for (const bool restricted : {false, true}) {
    SCOPED_TRACE(restricted);
    StraightRun s(30.0f);
    AIDriver& d = s.driver();
    Waypoint& ahead = *d.lookAhead[0];
    if (restricted) {
      ahead.restrictSpeed = &s.file.world.pitLimit;
      // The restriction carries an end time; the largest float keeps it in force throughout the
      // planning.
      ahead.restrictUntil = FLT_MAX;
    }
    ASSERT_TRUE(d.PlanSpeed());
    // Braking from now, the car would reach the waypoint faster than the
    // pit-lane limit: the margin there is the difference.
    if (restricted) {
      // plannedSpeed is read after PlanSpeed, which works it out. With a limit of 20 and an
      // arrival at 28, the margin would be -8.
      EXPECT_NEAR(s.RawMargin(), s.file.world.pitLimit - ahead.plannedSpeed, 1e-3f);
      EXPECT_LT(s.RawMargin(), 0.0f);
    } else {
      EXPECT_GT(s.RawMargin(), 0.0f);
    }
  }
}

TEST(SpeedPlanning, BrakingStiffnessComesFromTheDatabaseOrTheMistake) {
  struct Case {
    float stiffness;
    bool softBrake;
    float expected;
  };
  // A stiffness below 1 is used as it is and one above 1 is capped, so 1.4 gives 1.0. The braking
  // mistake brings the factor down to 0.65.
  for (const Case c : {Case{1.0f, false, 1.0f}, Case{0.8f, false, 0.8f}, Case{1.4f, false, 1.0f},
                       Case{1.0f, true, 0.65f}}) {
    SCOPED_TRACE(c.stiffness);
    StraightRun s(30.0f);
    AIDriver& d = s.driver();
    s.file.db.AIBrakingStiffness[0] = c.stiffness;
    // The mistake lasts until a point in time: one second ahead makes it active, and -1 has
    // already passed.
    d.softBrakeUntil = c.softBrake ? d.now + 1.0f : -1.0f;
    ASSERT_TRUE(d.PlanSpeed());
    EXPECT_FLOAT_EQ(d.brakeGripFactor, c.expected);
  }
}

TEST(SpeedPlanning, ACarBelowItsFloorSpeedLooksNoFurther) {
  StraightRun s(10.0f);
  AIDriver& d = s.driver();
  // At 10 the car is far below this 50, so no waypoint ahead may lower the margin from 9999. The
  // braking deceleration is still worked out, but the brake stays off.
  d.personality.refCornerSpeed = 50.0f;
  ASSERT_TRUE(d.PlanSpeed());
  EXPECT_EQ(s.RawMargin(), 9999.0f);
  EXPECT_GT(d.brakeDecel, 0.0f);
  EXPECT_EQ(d.brake, 0.0f);
}

// A car that can hardly brake at all: its look-ahead would go round and
// round a short closed path.
class NoBrakesCar final : public DriverCar {
 public:
  Vector3 Position() const override { return position; }
  Vector3 Velocity() const override { return {0.0f, 0.0f, speed}; }
  float Yaw() const override { return 3.14159265f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float, float) const override { return 90.0f; }
  float AISpeedLookup(float, const Vector3&, float, float) const override { return 90.0f; }
  // Taken as a deceleration, this gives a stopping distance from 60 m/s of over a million
  // kilometres, against a closed path of 80 m. Only a bound on the look-ahead itself can end the
  // search.
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 1e-6f; }
  Vector3 position;
  float speed = 60.0f;
};

TEST(SpeedPlanning, TheLookAheadEndsOnAClosedPath) {
  DatabaseFromText file(FileOf(StraightPath(8, 10.0f, true)));
  ASSERT_TRUE(file.read);
  file.db.Restart();
  DriverField field;
  field.database = &file.db;
  NoBrakesCar car;
  car.position = file.db.GetWaypoint(2)->linePoint;
  AIDriver d;
  d.SetVehicle(&car, &field);
  d.SetSlotId(0);
  d.SetState(6);
  ASSERT_TRUE(d.TrackPath());
  // A look-ahead without an end would hang here rather than fail an expectation.
  ASSERT_TRUE(d.PlanSpeed());
  EXPECT_TRUE(std::isfinite(d.speedMargin));
  EXPECT_TRUE(std::isfinite(d.throttle) && std::isfinite(d.brake));
}


// A pit lane beside a straight loop, and a box stub off one pit-lane
// waypoint (the car's garage waypoint): the stub's one waypoint stands
// 4 m further out and 5 m on, and rejoins the lane at the next waypoint.
struct PitBoxTrack {
  static constexpr int kPitFrom = 10;
  static constexpr int kGarageStep = 14;

  static std::string Text() {
    std::vector<RecordText> records = StraightPath(60, 10.0f, true);
    AddPitLane(records, kPitFrom, 40, 29, 10.0f);
    // The loop fills records 0 to 59, so the pit lane starts at 60: step 14 is record 74, and the
    // stub rejoins at 75.
    const int garage = 60 + kGarageStep;
    RecordText box;
    box.x = -12.0f;
    box.z = records[static_cast<std::size_t>(garage)].z + 5.0f;
    box.branch = 106;
    box.prev = garage;
    box.next = garage + 1;
    // The size is taken before the push, so it is the index the box is about to get.
    records[static_cast<std::size_t>(garage)].branchNext = static_cast<int>(records.size());
    records.push_back(box);
    return FileOf(records);
  }

  class BoxRace final : public DriverRace {
   public:
    Vector3 PitSpot() const override { return spot; }
    Vector3 spot;
  };
};

TEST(PitBoxApproach, TheCarStopsAtItsBoxAndIsPutOnItsSpot) {
  DatabaseFromText file(PitBoxTrack::Text());
  ASSERT_TRUE(file.read);
  file.db.Restart();
  Waypoint* garage = file.db.GetWaypoint(60 + PitBoxTrack::kGarageStep);
  // Eight waypoints back at 10 m each gives the 80 m run-up checked below.
  Waypoint* start = file.db.GetWaypoint(60 + PitBoxTrack::kGarageStep - 8);
  ASSERT_NE(garage->branchNext, nullptr);
  ASSERT_NEAR(start->DistanceTo(garage), 80.0f, 1.0f);

  DrivingField run(file.db);
  run.planSpeed = true;
  run.AddCar(*start, 0.0f, 12.0f);
  AIDriver& d = *run.drivers[0];
  const KinematicCar& car = *run.cars[0];
  PitBoxTrack::BoxRace race;
  race.spot = garage->branchNext->position;
  d.SetRace(&race);
  d.SetWantedBranch(1);
  d.garageWaypoint = garage;
  d.pitApproach = 1;
  d.pitApproachArmed = 1;
  for (int step = 0; step < 40 * 60 && d.state != 2; ++step) run.Step();
  ASSERT_EQ(d.state, 2);
  EXPECT_EQ(d.pitApproach, 0);
  EXPECT_EQ(car.speed, 0.0f);
  // Exact equality holds because the car is placed on the spot, not driven there. Where it really
  // stopped is kept in placedFrom, which the distance checks below use.
  EXPECT_EQ(car.position, race.spot);
  // It stopped level with the garage waypoint (full brake from half a
  // metre before it at the speed planned for it), within the swing out to
  // the box's side.
  const Vector3 gap = car.placedFrom - garage->position;
  EXPECT_LT(std::fabs(gap.z), 0.75f);
  EXPECT_LT(std::fabs(gap.x), 1.5f);
  EXPECT_EQ(d.throttle, 0.0f);
  EXPECT_EQ(d.brake, 1.0f);
  // The driver is still on the pit lane's branch, not on the stub's, although the car now stands
  // on the stub's waypoint.
  EXPECT_EQ(d.branchId, 1);
}

class FormationRace final : public DriverRace {
 public:
  bool FormationLine1() const override { return true; }
};

TEST(GridSpotApproach, AFormationCarStopsOnItsGridSpot) {
  DatabaseFromText file(FileOf(StraightPath(60, 10.0f, true)));
  ASSERT_TRUE(file.read);
  file.db.Restart();
  DrivingField run(file.db);
  run.planSpeed = true;
  run.field.sessionPhase = 3;
  run.AddCar(*file.db.GetWaypoint(5), 0.0f, 15.0f);
  AIDriver& d = *run.drivers[0];
  const KinematicCar& car = *run.cars[0];
  FormationRace race;
  d.SetRace(&race);
  // Twenty waypoints ahead of the start, so 200 m away. The local pointer is needed later because
  // the driver clears its own gridWaypoint on arrival.
  Waypoint* spot = file.db.GetWaypoint(25);
  d.gridWaypoint = spot;
  d.approachDistance = 20.0f;
  // PreparePerformanceAll is not called in this test, so the reference corner speed is set by
  // hand.
  d.personality.refCornerSpeed = 30.0f;
  for (int step = 0; step < 40 * 60 && d.state != 1; ++step) run.Step();
  ASSERT_EQ(d.state, 1);
  EXPECT_EQ(d.gridWaypoint, nullptr);
  EXPECT_EQ(d.brake, 1.0f);
  // The state changes as the brake goes fully on, when the car may still be rolling. Another 40
  // steps let it come to rest before its speed and place are checked.
  for (int step = 0; step < 40; ++step) run.Step();
  EXPECT_EQ(car.speed, 0.0f);
  EXPECT_LT(std::fabs(spot->linePoint.z - car.position.z), 0.5f);
  EXPECT_LT(std::fabs(spot->linePoint.x - car.position.x), 0.5f);
}

}  // namespace
