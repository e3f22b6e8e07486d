// The generated circuits' pit lanes as a car driving them sees its place:
// the nearest waypoint, asked again from the last answer as a car moves,
// must be one whose road holds the car all the way down the lane, on its
// middle and towards either side of it. A lap cell that
// reaches over the lane would keep answering the lap, and the car would
// count as off the circuit's ground the whole way down the lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "ai/aidatabase.h"
#include "ai/states/aistate.h"
#include "ai/waypoint.h"
#include "contentfolder.h"
#include "decidingfield.h"
#include "foundation/base/link.h"
#include "ownboxrace.h"
#include "waypointtext.h"

namespace {

// How far beside the road of waypoint w the point lies (0 or less: on it).
float BeyondRoad(const Waypoint& w, const Vector3& point) {
  const float x = (point - w.position).Dot(w.perp);
  return x < 0.0f ? -x - w.width[0] : x - w.width[1];
}

Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

class PitLaneCircuit : public ::testing::TestWithParam<const char*> {
 protected:
  PitLaneCircuit() {
    const std::string track = GetParam();
    db.InitFrom(ContentFolder() + "GameData/Locations/" + track + "/" + track + ".aiw", 100);
    db.Restart();
  }
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
};

TEST_P(PitLaneCircuit, ACarDrivingTheLaneStaysOnTheRoadOfItsNearestWaypoint) {
  Waypoint* first = nullptr;
  for (Waypoint& w : db.waypoints)
    if (w.branchId == 1) {
      first = &w;
      break;
    }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->prev, nullptr);
  ASSERT_EQ(first->prev->branchId, 0);

  // Shares of the lane's half-width: the middle and towards each side.
  for (const float share : {0.0f, -0.8f, 0.8f}) {
    SCOPED_TRACE(share);
    // The car comes off the lap where the lane forks from it.
    Waypoint* cached = first->prev;
    int points = 0;
    int off = 0;
    std::ostringstream firstOff;
    // Down the lane to its last waypoint; beyond it the lane has joined the
    // lap's road.
    for (const Waypoint* a = first; a->next != nullptr && a->next->branchId == 1; a = a->next) {
      const Waypoint* b = a->next;
      const float length = (b->position - a->position).Length();
      for (float s = 0.0f; s < length; s += 1.0f, ++points) {
        const float t = s / length;
        const float half = 0.5f * (a->width[0] + a->width[1]) * (1.0f - t) + 0.5f * (b->width[0] + b->width[1]) * t;
        const Vector3 point = Mix(a->position, b->position, t) + Mix(a->perp, b->perp, t) * (share * half);
        cached = db.FindNearestWaypoint(point, cached, false);
        ASSERT_NE(cached, nullptr);
        const float beyond = BeyondRoad(*cached, point);
        if (beyond > 0.0f && off++ == 0)
          firstOff << "at (" << point.x << ", " << point.z << ") the answer is waypoint " << (cached - db.waypoints.data())
                   << " of branch " << cached->branchId << ", " << beyond << " m beside its road";
      }
    }
    EXPECT_GT(points, 100);
    EXPECT_EQ(off, 0) << "of " << points << " points; first " << firstOff.str();
  }
}

// The safety car waits out the race on its pit spot: in the pit lane,
// with the whole car clear of the lap's road, never at the lane's end where
// the lane meets the road and the racing cars would run into it.
TEST_P(PitLaneCircuit, TheSafetyCarsPitSpotLiesInTheLaneClearOfTheLap) {
  constexpr float kHalfCarAndMargin = 2.0f;
  Vector3 spot;
  Vector3 angles;
  db.GetAuxLocation(1, spot, angles);
  float nearestLane = 1e9f;
  float nearestLap = 1e9f;
  for (const Waypoint& w : db.waypoints) {
    if (w.branchId != 0 && w.branchId != 1) continue;
    if ((w.position - spot).Length() > 40.0f) continue;
    const float beyond = BeyondRoad(w, spot);
    if (w.branchId == 1) nearestLane = std::min(nearestLane, beyond);
    else nearestLap = std::min(nearestLap, beyond);
  }
  EXPECT_LE(nearestLane, 0.0f) << "on the lane's road";
  EXPECT_GT(nearestLap, kHalfCarAndMargin) << "clear of the lap's road, at (" << spot.x << ", " << spot.z << ")";
}

// The largest distance beside the road of its nearest waypoint a car may be
// before it counts as off the circuit's ground.
constexpr float kOffRoadMargin = 2.0f;

// A point-mass car asked in from the lap drives down the lane to its own
// box and stops there (it is then put on the box's spot: the step is
// small), and after its service drives back out onto the lap; on the road
// all the way.
TEST_P(PitLaneCircuit, ACarStopsInItsOwnBoxAndDrivesBackOut) {
  for (const std::int32_t box : {1, 20, 52}) {
    SCOPED_TRACE("box " + std::to_string(box));
    DecidingField run(DecidingField::SampleCircuit(GetParam()));
    run.field.sessionType = 10;
    run.field.raceLaps = 10;
    run.field.pitLaneSpeedLimit = 20.0f;
    OwnBoxRace race(run.db, box);
    // 300 m before the lane leaves the lap.
    Waypoint* start = nullptr;
    for (Waypoint& w : run.db.waypoints)
      if (w.branchId == 1) {
        start = w.prev;
        break;
      }
    ASSERT_NE(start, nullptr);
    for (int k = 0; k < 60; ++k) start = start->prev;
    run.AddCar(*start, AIState::Racing, &race);
    AIDriver& d = *run.drivers[0];
    KinematicCar& car = *run.cars[0];
    d.ResetForSession(true);
    d.SetState(AIState::Racing);
    d.PreparePerformanceAll();

    Waypoint* cached = start;
    float worst = 0.0f;
    const auto stepOnRoad = [&] {
      run.Step();
      cached = run.db.FindNearestWaypoint(car.position, cached, false);
      if (cached != nullptr) worst = std::max(worst, BeyondRoad(*cached, car.position));
    };
    for (int k = 0; k < 40; ++k) stepOnRoad();
    d.RequestPitStop();
    Vector3 before = car.position;
    for (int k = 0; k < 40 * 240 && d.state != AIState::InPitBox; ++k) {
      before = car.position;
      stepOnRoad();
    }
    ASSERT_EQ(d.state, AIState::InPitBox);
    // Well short of the 6.5 m to a neighbouring box.
    EXPECT_LT(std::hypot(before.x - race.PitSpot().x, before.z - race.PitSpot().z), 1.5f);

    d.FinishPitStop();
    d.HandleEvent(AIEvent::PitCrewDone);
    for (int k = 0; k < 40 * 240 && (d.state != AIState::Racing || d.Current() == nullptr ||
                                     d.Current()->branchId != 0); ++k)
      stepOnRoad();
    EXPECT_EQ(d.state, AIState::Racing);
    EXPECT_LE(worst, kOffRoadMargin);
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, PitLaneCircuit, ::testing::Values("KestrelRidge", "PortHalloran"));

}  // namespace
