// The sample circuits' generated waypoint files: both load into a closed
// main path with a pit lane joined at both ends, a grid place for every
// race slot and a pit box for every two, increasing sectors, each grid place and pit
// box reached by a fork of its path; at Kestrel Ridge the
// nearest-waypoint query answers as its rule does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/waypointground.h"
#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"
#include "contentfolder.h"
#include "aiwlayout.h"
#include "nearestrule.h"
#include "waypointtext.h"

namespace {

std::string TrackFile(const std::string& track, const std::string& extension) {
  return ContentFolder() + "GameData/Locations/" + track + "/" + track + extension;
}

class SampleCircuit : public ::testing::TestWithParam<const char*> {
 protected:
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
};

TEST_P(SampleCircuit, LoadsAClosedPathWithItsPitLaneGridAndSectors) {
  const std::string track = GetParam();
  db.InitFrom(TrackFile(track, ".aiw"), 100);
  db.Restart();
  ASSERT_GT(db.waypointCount, 100);

  // Closed: from waypoint 0 along next links back to it over main-path
  // waypoints only, the lap distances growing all the way.
  const Waypoint* start = db.GetWaypoint(0);
  ASSERT_EQ(start->branchId, 0);
  const Waypoint* w = start;
  int steps = 0;
  do {
    ASSERT_NE(w->next, nullptr);
    ASSERT_EQ(w->next->branchId, 0);
    if (w->next != start) {
      ASSERT_GT(w->next->scoreDistance, w->scoreDistance);
    }
    w = w->next;
  } while (w != start && ++steps <= db.waypointCount);
  ASSERT_EQ(w, start);

  // The pit lane leaves one main-path waypoint and ends in another.
  int entries = 0;
  for (const Waypoint& m : db.waypoints) entries += m.branchId == 0 && m.branchNext != nullptr && m.branchNext->branchId == 1;
  EXPECT_EQ(entries, 1);
  const Waypoint* last = db.FindLastWaypointOfBranch(1);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(last->next, nullptr);
  EXPECT_EQ(last->next->branchId, 0);

  for (int n = 0; n < kRaceGridPlaces; ++n) {
    EXPECT_TRUE(db.gridTable[static_cast<std::size_t>(n)].IsDefined()) << n;
    // A car on its grid place is on the main path, never on the place's branch.
    const LocationEntry& place = db.gridTable[static_cast<std::size_t>(n)];
    const Waypoint* on = db.FindNearestWaypoint(place.position, nullptr, true);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->branchId, 0) << n;
    // and stands with its nose (its negative z axis) the way the race runs.
    Matrix3 orientation;
    Matrix3::FromAngles(place.orientation, orientation);
    const Vector3 nose{-orientation.m[0][2], -orientation.m[1][2], -orientation.m[2][2]};
    Vector3 ahead = on->next->position - on->position;
    ahead *= 1.0f / ahead.Length();
    EXPECT_GT(nose.Dot(ahead), 0.99f) << n;
  }
  EXPECT_LT(0.0f, db.sector_1_length);
  EXPECT_LT(db.sector_1_length, db.sector_2_length);
  EXPECT_LT(db.sector_2_length, db.lap_length);
}

// The look-ahead of a car that wants branch b: from `from` along next,
// turning off wherever a fork leads onto b, for at most one walk round the
// network; the last waypoint of b when the walk comes to it.
const Waypoint* WalkToEndOfBranch(const AIDatabase& db, const Waypoint* from, std::int32_t b) {
  const Waypoint* end = nullptr;
  for (const Waypoint& w : db.waypoints)
    if (w.branchId == b) end = &w;
  const Waypoint* w = from;
  for (int step = 0; w != nullptr && step <= db.waypointCount; ++step) {
    if (w == end) return w;
    w = w->branchNext != nullptr && w->branchNext->branchId == b ? w->branchNext : w->next;
  }
  return nullptr;
}

float FlatGap(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A car's speed planning only sees the branches its path forks into: every
// grid place's branch must be entered from the main path and end on the
// place, and every pit box's from the pit lane and end in the box.
TEST_P(SampleCircuit, EveryGridAndPitBoxBranchIsEnteredFromItsPath) {
  const std::string track = GetParam();
  db.InitFrom(TrackFile(track, ".aiw"), 100);
  db.Restart();
  for (int n = 0; n < kRaceGridPlaces; ++n) {
    const std::int32_t b = db.firstGridBranch + n;
    const Waypoint* end = WalkToEndOfBranch(db, db.GetWaypoint(0), b);
    ASSERT_NE(end, nullptr) << "grid place " << n;
    EXPECT_LT(FlatGap(end->position, db.gridTable[static_cast<std::size_t>(n)].position), 0.01f) << n;
    ASSERT_NE(end->next, nullptr);
    EXPECT_EQ(end->next->branchId, 0) << n;
    // Entered once, and from the main path before the place.
    int forks = 0;
    for (const Waypoint& w : db.waypoints) {
      if (w.branchNext == nullptr || w.branchNext->branchId != b) continue;
      ++forks;
      EXPECT_EQ(w.branchId, 0) << n;
      const float gap = end->scoreDistance - w.scoreDistance;
      const float ahead = gap < 0.0f ? gap + db.lap_length : gap;
      EXPECT_GT(ahead, 1.0f) << n;
      EXPECT_LT(ahead, 100.0f) << n;
    }
    EXPECT_EQ(forks, 1) << n;
  }

  const Waypoint* lane = nullptr;
  for (const Waypoint& w : db.waypoints)
    if (w.branchId == 0 && w.branchNext != nullptr && w.branchNext->branchId == 1) lane = w.branchNext;
  ASSERT_NE(lane, nullptr);
  int boxes = 0;
  for (int n = 0; n < db.pitspots && db.pitTable[static_cast<std::size_t>(n)].IsDefined(); ++n, ++boxes) {
    const Waypoint* end = WalkToEndOfBranch(db, lane, db.firstPitSpotBranch + n);
    ASSERT_NE(end, nullptr) << "pit box " << n;
    EXPECT_LT(FlatGap(end->position, db.pitTable[static_cast<std::size_t>(n)].position), 0.01f) << n;
    // A dead end in the box, linked back to the lane just past it.
    EXPECT_EQ(end->next, end) << n;
    ASSERT_NE(end->branchNext, nullptr);
    EXPECT_EQ(end->branchNext->branchId, 1) << n;
    EXPECT_GT(end->branchNext->pathDistance, end->pathDistance) << n;
  }
  EXPECT_EQ(boxes, kRacePitBoxes);
}

// A full field stands in the garages at the start of a practice session: no
// two garages of any boxes may put two cars in each other. A car is taken
// as 4.8 m by 2.2 m (the sample cars with some room), standing along its
// garage's heading.
TEST_P(SampleCircuit, NoTwoGaragesPutTwoCarsInEachOther) {
  db.InitFrom(TrackFile(GetParam(), ".aiw"), 100);
  db.Restart();
  constexpr float kCarLength = 4.8f;
  constexpr float kCarWidth = 2.2f;
  struct Garage {
    int box;
    int spot;
    Vector3 position;
    float yaw;
  };
  std::vector<Garage> garages;
  for (int n = 0; n < kRacePitBoxes; ++n) {
    for (int k = 0; k < db.garagespots; ++k) {
      Vector3 position;
      Vector3 angles;
      db.GetGarageLocation(n, k, position, angles);
      garages.push_back({n, k, position, angles.y});
    }
  }
  ASSERT_EQ(garages.size(), static_cast<std::size_t>(kRacePitBoxes * 3));
  for (std::size_t a = 0; a < garages.size(); ++a) {
    const Garage& first = garages[a];
    const float alongX = std::sin(first.yaw);
    const float alongZ = std::cos(first.yaw);
    for (std::size_t b = a + 1; b < garages.size(); ++b) {
      const Garage& second = garages[b];
      const float dx = second.position.x - first.position.x;
      const float dz = second.position.z - first.position.z;
      const float along = std::fabs(dx * alongX + dz * alongZ);
      const float across = std::fabs(dx * alongZ - dz * alongX);
      EXPECT_TRUE(along >= kCarLength || across >= kCarWidth)
          << "garage " << first.spot << " of box " << first.box << " and garage " << second.spot << " of box "
          << second.box << ": " << along << " m along, " << across << " m across";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, SampleCircuit, ::testing::Values("KestrelRidge", "PortHalloran"));

TEST(KestrelRidgeWaypoints, NearestWaypointFollowsTheRuleAroundTrackAndPitLane) {
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
  db.InitFrom(TrackFile("KestrelRidge", ".aiw"), 100);
  db.Restart();
  CheckNearestAgainstRule(db, 10000);
}

TEST(PortHalloranWaypoints, BankedTurnsTiltGravityOnTheWaypointGround) {
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
  WaypointGround ground{db};
  LinkRegistration<AIGround> groundLink{ground};
  db.InitFrom(TrackFile("PortHalloran", ".aiw"), 100);
  db.Restart();
  // The turns are banked 18 to 24 degrees: gravity across the line.
  float steepest = 0.0f;
  for (const Waypoint& w : db.waypoints) {
    if (w.branchId == 0) steepest = std::max(steepest, std::fabs(w.lineGravity.x));
  }
  const float g = 9.81f;
  EXPECT_GT(steepest, g * std::sin(17.0f * 3.14159265f / 180.0f));
  EXPECT_LT(steepest, g * std::sin(25.0f * 3.14159265f / 180.0f));
  // The ground reaches across the road and its run-off, no further.
  const Waypoint& w = db.waypoints[10];
  GroundQuery on;
  on.point = w.position + w.perp * 2.0f + Vector3{0.0f, 1.0f, 0.0f};
  ASSERT_TRUE(ground.Find(on));
  EXPECT_NEAR(on.height, (w.position + w.perp * 2.0f).y, 0.05f);
  GroundQuery beyond;
  beyond.point = w.position + w.perp * (w.width[1] + w.dwidth[3] + 5.0f);
  EXPECT_FALSE(ground.Find(beyond));
}

}  // namespace
