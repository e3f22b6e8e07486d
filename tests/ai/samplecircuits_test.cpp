// The sample circuits' generated waypoint files: both load into a closed
// main path with a pit lane joined at both ends, grid places for the
// track's "Max Vehicles" and increasing sectors; at Kestrel Ridge the
// nearest-waypoint query answers as its rule does.
#include <gtest/gtest.h>

#include <string>

#include "contentfolder.h"
#include "maxvehicles.h"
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

  const int places = ReadMaxVehicles(TrackFile(track, ".gdb"));
  ASSERT_GT(places, 0);
  for (int n = 0; n < places; ++n) {
    EXPECT_TRUE(db.gridTable[static_cast<std::size_t>(n)].IsDefined()) << n;
    // A car on its grid place is on the main path, never on the place's branch.
    const Waypoint* on = db.FindNearestWaypoint(db.gridTable[static_cast<std::size_t>(n)].position, nullptr, true);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->branchId, 0) << n;
  }
  EXPECT_LT(0.0f, db.sector_1_length);
  EXPECT_LT(db.sector_1_length, db.sector_2_length);
  EXPECT_LT(db.sector_2_length, db.lap_length);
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

}  // namespace
