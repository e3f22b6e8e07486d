// The two precise stops on the generated Kestrel Ridge. At the end of the
// formation lap a point-mass car coming round at formation speed finds the
// fork onto its grid place's branch, plans its stop ahead of time and
// stands on the place; a racing car called in finds the fork onto its pit
// box's branch off the pit lane and stops in the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ai/driver/driverrace.h"
#include "decidingfield.h"
#include "aiwlayout.h"

namespace {

class GridPlaceRace final : public DriverRace {
 public:
  explicit GridPlaceRace(std::int32_t position) : position_(position) {}
  std::int32_t GridPosition() const override { return position_; }
  bool FormationLine1() const override { return true; }
  std::int32_t RaceState() const override { return 3; }

 private:
  std::int32_t position_;
};

// The main-path waypoint about `back` metres before lap distance d.
const Waypoint* MainWaypointBefore(AIDatabase& db, float d, float back) {
  float target = d - back;
  if (target < 0.0f) target += db.lap_length;
  const Waypoint* best = nullptr;
  for (const Waypoint& w : db.waypoints) {
    if (w.branchId != 0) continue;
    if (best == nullptr || std::fabs(w.scoreDistance - target) < std::fabs(best->scoreDistance - target)) best = &w;
  }
  return best;
}

struct Case {
  const char* name;
  std::int32_t gridPosition;  // 1-based; 0: the track's last place
};

TEST(GridApproachOnKestrelRidge, AFormationCarStopsOnItsGridPlace) {
  const int places = kRaceGridPlaces;
  const Case cases[] = {
      {"pole", 1},
      {"second place, the other side", 2},
      {"a middle place", places / 2 + 1},
      {"the last place, its fork furthest back", places},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridPlaceRace race(c.gridPosition);
    DecidingField run(DecidingField::SampleCircuit("KestrelRidge"));
    run.field.sessionPhase = 3;
    run.field.startType = 1;
    const Vector3 place = run.db.gridTable[static_cast<std::size_t>(c.gridPosition - 1)].position;
    const Waypoint* onPlace = run.db.FindNearestWaypoint(place, nullptr, true);
    ASSERT_NE(onPlace, nullptr);
    // Far enough back to come up to formation speed first.
    const Waypoint* start = MainWaypointBefore(run.db, onPlace->scoreDistance, 600.0f);
    ASSERT_NE(start, nullptr);
    run.AddCar(*start, AIState::Idle, &race);
    AIDriver& d = *run.drivers[0];
    d.PreparePerformanceAll();
    d.ResetPathState(-1);
    ASSERT_EQ(d.state, AIState::FormationToGridSpot);
    ASSERT_NE(d.gridWaypoint, nullptr);

    float fastest = 0.0f;
    for (int step = 0; step < 40 * 120 && d.state != AIState::OnGridSpot; ++step) {
      run.Step();
      fastest = std::max(fastest, run.cars[0]->speed);
    }
    for (int k = 0; k < 80; ++k) run.Step();
    const Vector3 p = run.cars[0]->position;
    EXPECT_GT(fastest, 0.9f * run.field.formationSpeed);  // it came at formation speed
    EXPECT_EQ(d.state, AIState::OnGridSpot);
    EXPECT_LT(std::hypot(p.x - place.x, p.z - place.z), 0.5f);
    EXPECT_EQ(run.cars[0]->speed, 0.0f);
  }
}

class PitBoxRace final : public DriverRace {
 public:
  explicit PitBoxRace(const LocationEntry& box) : box_(box) {}
  Vector3 PitSpot() const override { return box_.position; }
  float PitSpotYaw() const override { return box_.orientation.y; }

 private:
  LocationEntry box_;
};

TEST(PitApproachOnKestrelRidge, ACalledInCarStopsInItsBox) {
  DecidingField probe(DecidingField::SampleCircuit("KestrelRidge"));
  std::int32_t boxes = 0;
  while (boxes < probe.db.pitspots && probe.db.pitTable[static_cast<std::size_t>(boxes)].IsDefined()) ++boxes;
  ASSERT_GT(boxes, 2);
  const Waypoint* laneStart = nullptr;
  for (const Waypoint& w : probe.db.waypoints)
    if (w.branchId == 1 && (laneStart == nullptr || w.index < laneStart->index)) laneStart = &w;
  ASSERT_NE(laneStart, nullptr);
  struct BoxCase {
    const char* name;
    std::int32_t box;
  };
  const BoxCase cases[] = {
      {"the first box along the lane", 0},
      {"a middle box", boxes / 2},
      {"the last box", boxes - 1},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecidingField run(DecidingField::SampleCircuit("KestrelRidge"));
    const LocationEntry& box = run.db.pitTable[static_cast<std::size_t>(c.box)];
    PitBoxRace race(box);
    // Up to racing speed before the call, well before the lane.
    const Waypoint* start = MainWaypointBefore(run.db, laneStart->scoreDistance, 900.0f);
    ASSERT_NE(start, nullptr);
    run.AddCar(*start, AIState::Racing, &race);
    AIDriver& d = *run.drivers[0];
    d.garageWaypoint =
        run.db.FindWaypointOnBranch(box.position, nullptr, run.db.firstPitSpotBranch + c.box, false, nullptr);
    ASSERT_NE(d.garageWaypoint, nullptr);
    ASSERT_EQ(d.garageWaypoint->branchId, run.db.firstPitSpotBranch + c.box);
    d.garagePitLane = 1;
    d.PreparePerformanceAll();
    for (int k = 0; k < 40; ++k) run.Step();
    d.RequestPitStop();
    ASSERT_EQ(d.state, AIState::ToPitEntry);

    Vector3 before = run.cars[0]->position;
    for (int step = 0; step < 40 * 180 && d.state != AIState::InPitBox; ++step) {
      before = run.cars[0]->position;
      run.Step();
    }
    EXPECT_EQ(d.state, AIState::InPitBox);
    // Where the car came to rest before it was set on the spot: it brakes
    // once within half a metre of the box, from the slow speed it plans
    // there, and stops within a metre.
    EXPECT_LT(std::hypot(before.x - box.position.x, before.z - box.position.z), 1.0f);
    EXPECT_EQ(d.pitApproach, 0);
  }
}

}  // namespace
