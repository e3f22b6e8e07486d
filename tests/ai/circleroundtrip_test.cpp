// The writer's file of a 200 m circle read back by the reader: the same
// positions, a line of the expected radius, the lap length, and a network
// whose pit lane, grid places and sectors fit together.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ai/aipathview.h"
#include "circledatabase.h"

namespace {

using CircleFile = CircleDatabase;

TEST_F(CircleFile, RoundTripsPositionsRadiusAndLapLength) {
  ASSERT_EQ(db.waypointCount, static_cast<std::int32_t>(written.points.size()));
  for (std::size_t i = 0; i < written.points.size(); ++i) {
    const LayoutPoint& p = written.points[i].position;
    const Vector3& read = db.waypoints[i].position;
    ASSERT_NEAR(read.x, p.x, 1e-3) << i;
    ASSERT_NEAR(read.y, p.y, 1e-3) << i;
    ASSERT_NEAR(read.z, p.z, 1e-3) << i;
  }
  const double lap = 2.0 * std::numbers::pi * kRadius;
  EXPECT_NEAR(db.lap_length, lap, 0.005 * lap);
  // The circle turns right: the dry line lies inside (+perp), so its radius
  // is the circle's less that offset.
  int checked = 0;
  for (const Waypoint& w : db.waypoints) {
    if (w.branchId != 0) continue;
    ASSERT_GT(w.lineLatDry, 0.0f);
    const double expected = kRadius - w.lineLatDry;
    ASSERT_NEAR(w.lineRadius, expected, 0.01 * expected) << w.index;
    ++checked;
  }
  EXPECT_GT(checked, 200);
  // Spacing about 5 m.
  EXPECT_NEAR(db.waypoints[0].segmentLength, 5.0, 0.3);
}

TEST_F(CircleFile, HasAClosedMainPathAPitLaneJoiningItAndGridPlaces) {
  // The main path closes after the lap's number of waypoints.
  const Waypoint* w = db.GetWaypoint(0);
  int steps = 0;
  do {
    ASSERT_NE(w->next, nullptr);
    ASSERT_EQ(w->next->prev, w);
    w = w->next;
    ++steps;
  } while (w != db.GetWaypoint(0) && steps <= db.waypointCount);
  EXPECT_EQ(w, db.GetWaypoint(0));
  // The pit lane leaves from a main waypoint and ends in one.
  const Waypoint* last = db.FindLastWaypointOfBranch(1);
  ASSERT_NE(last, nullptr);
  const Waypoint* entry = nullptr;
  for (const Waypoint& m : db.waypoints) {
    if (m.branchId == 0 && m.branchNext != nullptr && m.branchNext->branchId == 1) entry = &m;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(last->next->branchId, 0);
  EXPECT_TRUE(last->pitSideFlag);  // the lane lies on the left, -perp
  EXPECT_TRUE(db.leftHandedPits);
  EXPECT_GT(last->prev->pathDistance, 100.0f);
  // Grid places up to 24 are set; sectors increase.
  Vector3 position, orientation;
  for (int n = 0; n < 24; ++n) {
    db.GetGridLocation(n, position, orientation);
    EXPECT_TRUE(IsLocationSet(position, orientation)) << n;
  }
  EXPECT_LT(db.sector_1_length, db.sector_2_length);
  EXPECT_LT(db.sector_2_length, db.lap_length);
  // Every grid place's branch leads onto the main path.
  const Waypoint* spot = db.ScanNearestWaypointOnPath(db.gridTable[5].position, db.firstGridBranch + 5, 1, -1);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->next->next->branchId, 0);
}

TEST_F(CircleFile, TerrainFramesOfAFlatCircle) {
  for (const Waypoint& w : db.waypoints) {
    if (w.branchId != 0) continue;
    ASSERT_NEAR(w.lineGravity.y, -9.81f, 1e-3f);
    ASSERT_NEAR(w.lineVertCurvature, 0.0f, 1e-4f);
    ASSERT_NEAR(std::fabs(w.lineLatCurvature), 1.0f / w.lineRadius, 0.02f / w.lineRadius);
  }
}

TEST_F(CircleFile, TheCarStateWaypointViewAnswersFromTheDatabase) {
  AIPathView view(db);
  LinkRegistration<WaypointView> viewLink{view};
  CarStateWorld world;  // its plain form asks the view
  const Vector3 point = db.waypoints[40].position + db.waypoints[40].perp * 1.0f;
  const PathWaypoint* found = world.NearestWaypointTo(3, point);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->position, db.waypoints[40].position);
  EXPECT_EQ(found->next->position, db.waypoints[41].position);
  EXPECT_EQ(found->widthPlus, db.waypoints[40].width[1]);
  // A move of less than 0.25 m keeps the answer.
  EXPECT_EQ(world.NearestWaypointTo(3, point + Vector3{0.0f, 0.0f, 0.2f}), found);
}

}  // namespace
