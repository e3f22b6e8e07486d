// The driver object: its construction values and the hooks other
// subsystems call.
#include <gtest/gtest.h>

#include <cfloat>

#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/ring/lookaheadpoints.h"
#include "drivingfield.h"
#include "kinematiccar.h"
#include "waypointtext.h"

namespace {

// Keeps the pit state a driver hands over, so a test can read back whether the race was told of a
// stop. The garage and pit spots are plain fields for the test to place.
class RecordingRace final : public DriverRace {
 public:
  std::int32_t PitState() const override { return pitState; }
  void SetPitState(std::int32_t s) override { pitState = s; }
  std::int32_t GridPosition() const override { return grid; }
  bool HasPitGroup() const override { return true; }
  Vector3 GarageSpot() const override { return garage; }
  Vector3 PitSpot() const override { return pit; }
  std::int32_t pitState = 0;
  Vector3 garage;
  Vector3 pit;
  std::int32_t grid = 1;
};

TEST(AIDriverObject, ConstructionValues) {
  // Nothing is attached to this driver, neither car, field nor race, so the calls at the end must
  // cope without them.
  const AIDriver d;
  EXPECT_EQ(d.slotId, -1);
  EXPECT_EQ(d.learnedCount, -1);
  EXPECT_EQ(d.garageBranch, -1);
  EXPECT_EQ(d.carLength, 4.0f);
  EXPECT_EQ(d.carWidth, 1.7f);
  EXPECT_EQ(d.runEndAt, FLT_MAX);
  EXPECT_EQ(d.targetSpeed, FLT_MAX);
  EXPECT_EQ(d.brake, 1.0f);
  EXPECT_EQ(d.onRoad, 1);
  EXPECT_EQ(d.state, 0);
  EXPECT_EQ(d.garageWaypoint, nullptr);
  for (const Waypoint* w : d.lookAhead) EXPECT_EQ(w, nullptr);
  // No plan: entry 0 answers.
  EXPECT_EQ(d.GetPlannedStopLap(), 0);
  EXPECT_EQ(d.PathGapToWaypoint(nullptr), 0.0f);
}

// A request that is taken up sets the wanted branch to 1 and tells the race; state 6 then becomes
// 8 and 21 becomes 14, while 16 stays. In states 8 and 9 the request changes nothing, and the
// race's pit state remains 0.
TEST(AIDriverObject, PitRequestStates) {
  struct Case {
    int state;
    int expectedState;
    int expectedBranch;
  };
  DriverField field;
  KinematicCar car({}, 0.0f);
  for (const Case c : {Case{6, 8, 1}, Case{16, 16, 1}, Case{21, 14, 1}, Case{8, 8, 0}, Case{9, 9, 0}}) {
    SCOPED_TRACE(c.state);
    AIDriver d;
    // Driver and race are new for each case because a request leaves its mark in both; the car and
    // field are shared.
    RecordingRace race;
    d.SetVehicle(&car, &field);
    d.SetRace(&race);
    d.SetState(c.state);
    d.RequestPitStop();
    EXPECT_EQ(d.state, c.expectedState);
    EXPECT_EQ(d.wantedBranch, c.expectedBranch);
    EXPECT_EQ(race.pitState, c.expectedBranch == 1 ? 1 : 0);
  }
  // Under a full-course yellow in state 2 nothing is asked.
  field.yellowState = 2;
  AIDriver d;
  d.SetVehicle(&car, &field);
  d.SetState(6);
  d.RequestPitStop();
  EXPECT_EQ(d.state, 6);
  EXPECT_EQ(d.wantedBranch, 0);
}

// The result is 0 when the bound already lies inside x, 1 when it moves to x, and 2 when x is past
// the opposite bound. In that last case the range closes to zero width: an upper limit of -3
// against a minimum of -2 gives -2 to -2.
TEST(AIDriverObject, LateralBoundsNarrowAndReportNoRoom) {
  struct Case {
    float x;
    bool lower;
    int result;
    float min, max;
  };
  for (const Case c : {Case{1.0f, true, 1, -2.0f, 1.0f}, Case{5.0f, true, 0, -2.0f, 2.0f},
                       Case{-3.0f, true, 2, -2.0f, -2.0f}, Case{1.0f, false, 1, 1.0f, 2.0f},
                       Case{3.0f, false, 2, 2.0f, 2.0f}, Case{-5.0f, false, 0, -2.0f, 2.0f}}) {
    AIDriver d;
    d.lateralMin = -2.0f;
    d.lateralMax = 2.0f;
    EXPECT_EQ(c.lower ? d.LowerLateralMax(c.x) : d.RaiseLateralMin(c.x), c.result) << c.x;
    EXPECT_EQ(d.lateralMin, c.min);
    EXPECT_EQ(d.lateralMax, c.max);
  }
}

TEST(AIDriverObject, AngleDifferenceWrapsOnce) {
  EXPECT_FLOAT_EQ(AngleDifference(0.1f, 0.3f), 0.2f);
  // From 3 to -3 the plain difference is -6, beyond half a turn, so one full turn is added: about
  // 0.283 the short way round.
  EXPECT_NEAR(AngleDifference(3.0f, -3.0f), 2.0f * 3.14159265f - 6.0f, 1e-5f);
  EXPECT_NEAR(AngleDifference(-3.0f, 3.0f), 6.0f - 2.0f * 3.14159265f, 1e-5f);
}

TEST(AIDriverObject, SafetyCarLeavesItsGarageInState18AndOffRoadPointsHaveNoWaypoint) {
  DatabaseFromText file(FileOf(StraightPath(40, 10.0f, true)));
  ASSERT_TRUE(file.read);
  file.db.Restart();
  DrivingField run(file.db);
  // This car's driver serves the off-road check below; the safety car is built separately and only
  // shares the field.
  run.AddCar(*file.db.GetWaypoint(5), 0.0f, 0.0f);
  AIDriver safety;
  KinematicCar car(file.db.GetWaypoint(8)->linePoint, 0.0f);
  car.safetyCar = true;
  safety.SetVehicle(&car, &run.field);
  safety.SetSlotId(AIDriver::kSafetyCarId);
  run.field.yellowState = 3;
  safety.lateralSmooth = 2.0f;
  safety.StartFromGarage();
  EXPECT_EQ(safety.state, 18);
  EXPECT_EQ(safety.lateralSmooth, 0.0f);

  // A point 3 m beyond the right edge of the look-ahead is off the road.
  AIDriver& d = *run.drivers[0];
  // The look-ahead entries are null until the path has been tracked, so this has to succeed before
  // one is read.
  ASSERT_TRUE(d.TrackPath());
  const Waypoint& w = *d.lookAhead[2];
  LookAheadPoints points;
  points.Fill(d.lookAhead);
  EXPECT_EQ(d.FindWaypointNear(points, w.position + w.perp * (w.width[1] + 3.0f)), nullptr);
  // One metre closer the same waypoint is found, so the margin allowed beyond the edge lies
  // between 2 and 3 m.
  EXPECT_EQ(d.FindWaypointNear(points, w.position + w.perp * (w.width[1] + 2.0f)), &w);
}

TEST(AIDriverObject, GarageAndPitSpots) {
  DatabaseFromText file(FileOf(StraightPath(40, 10.0f, true)));
  ASSERT_TRUE(file.read);
  file.db.Restart();
  DriverField field;
  field.database = &file.db;
  KinematicCar car({0.0f, 0.0f, 100.0f}, 0.0f);
  RecordingRace race;
  // The garage spot is about 1.41 m from the car and counts as reached; the pit spot, 2 m away,
  // does not.
  race.garage = {1.0f, 0.0f, 101.0f};
  race.pit = {0.0f, 0.0f, 102.0f};
  AIDriver d;
  d.SetVehicle(&car, &field);
  d.SetRace(&race);
  EXPECT_TRUE(d.AtGarageSpot());
  EXPECT_FALSE(d.AtPitSpot());

  // The garage branch is still -1 from construction, so the search finds nothing until a branch is
  // set.
  d.FindGarageWaypoint();
  EXPECT_EQ(d.garageWaypoint, nullptr);
  d.garageBranch = 0;
  race.pit = file.db.GetWaypoint(12)->position;
  d.FindGarageWaypoint();
  EXPECT_EQ(d.garageWaypoint, file.db.GetWaypoint(12)) << "the waypoint by the pit box, not by the garage";
  d.garageBranch = 7;  // a branch the path lacks
  d.FindGarageWaypoint();
  EXPECT_EQ(d.garageWaypoint, file.db.GetWaypoint(12)) << "the nearest waypoint of the whole path";
}

}  // namespace
