// The nearest-waypoint queries against a plain reading of their rule, with
// and without hints, and the cases the rule singles out.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <limits>

#include "circledatabase.h"
#include "ai/aidriver.h"
#include "ai/ring/lookaheadpoints.h"
#include "nearestrule.h"

namespace {

using CircleQueries = CircleDatabase;

TEST_F(CircleQueries, NearestWaypointFollowsTheRuleAroundTrackAndPitLane) { CheckNearestAgainstRule(db, 10000); }

TEST_F(CircleQueries, GridPlacesAndPitBoxesAreNeverTheAnswer) {
  Vector3 position, orientation;
  for (int n = 0; n < 24; ++n) {
    db.GetGridLocation(n, position, orientation);
    const Waypoint* found = db.FindNearestWaypoint(position, nullptr, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->branchId, 0) << n;
  }
  for (int n = 0; n < 12; ++n) {
    db.GetPitLocation(n, position, orientation);
    const Waypoint* found = db.FindNearestWaypoint(position, nullptr, false);
    ASSERT_NE(found, nullptr);
    EXPECT_LE(found->branchId, 1) << n;
    // The branch search finds the box's own branch from the pit lane.
    const Waypoint* box = db.FindWaypointOnBranch(position, db.FindLastWaypointOfBranch(1), db.firstPitSpotBranch + n,
                                                  false, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->branchId, db.firstPitSpotBranch + n);
  }
}

TEST(WaypointQueries, HeightCountsFourTimes) {
  // A bridge: two paths over the same ground point, one 2 m above the other.
  std::vector<RecordText> records = StraightPath(3, 5.0f, false);
  for (RecordText r : StraightPath(3, 5.0f, false)) {
    r.y = 2.0f;
    r.prev += 3;
    r.next += 3;
    records.push_back(r);
  }
  DatabaseFromText file(FileOf(records));
  file.db.Restart();
  const Vector3 level{0.0f, 0.0f, 5.0f};
  const Waypoint* found = file.db.FindNearestWaypoint(level, nullptr, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->index, 1);
  EXPECT_FLOAT_EQ(Weighted(level, file.db.waypoints[4].position), 64.0f);
  EXPECT_EQ(file.db.FindNearestWaypoint(Vector3{0.0f, 2.0f, 5.0f}, nullptr, true)->index, 4);
}

TEST(WaypointQueries, SecondPitLaneOnlyWhenDeclared) {
  for (const int lanes : {1, 2}) {
    SCOPED_TRACE(lanes);
    std::vector<RecordText> records = StraightPath(4, 5.0f, false);
    for (RecordText& r : records) r.branch = 2;
    DatabaseFromText file("[Features]\npitlanes=" + std::to_string(lanes) + "\n\n" + FileOf(records));
    file.db.Restart();
    EXPECT_EQ(file.db.FindNearestWaypoint(Vector3{0.0f, 0.0f, 5.0f}, nullptr, true) != nullptr, lanes == 2);
  }
}

TEST(WaypointQueries, OutsideDistanceOfOpenAndDegenerateCells) {
  std::vector<RecordText> records = StraightPath(3, 10.0f, false);
  records[0].prev = -1;  // no previous waypoint
  records[2].next = -1;  // no next one
  records.push_back(records[2]);  // a waypoint on top of its successor
  records[2].next = 3;
  records[3].prev = 2;
  records[3].next = -1;
  DatabaseFromText file(FileOf(records));
  const Waypoint& first = file.db.waypoints[0];
  // Behind the first waypoint: no term for the missing previous one (on the
  // surface, the height term -3 is the largest).
  EXPECT_FLOAT_EQ(first.OutsideDistance(Vector3{0.0f, 0.0f, -20.0f}, true), -3.0f);
  EXPECT_FLOAT_EQ(first.OutsideDistance(Vector3{-4.0f, 0.0f, -20.0f}, true), -2.0f);
  // Beyond 51 % of the way to the next one and 2 m outside the edge.
  EXPECT_NEAR(first.OutsideDistance(Vector3{8.0f, 0.0f, 6.6f}, true), std::sqrt(1.5f * 1.5f + 2.0f * 2.0f), 1e-4f);
  // More than 3 m above the surface.
  EXPECT_FLOAT_EQ(first.OutsideDistance(Vector3{0.0f, 5.0f, 0.0f}, true), 2.0f);
  EXPECT_FLOAT_EQ(file.db.waypoints[2].OutsideDistance(Vector3{0.0f, 0.0f, 20.0f}, true), 50.0f);
  EXPECT_FLOAT_EQ(first.DistanceTo(nullptr), 99999.0f);
  EXPECT_EQ(file.db.ScanNearestWaypointOnPath(Vector3{}, 17, 1, -1), nullptr);
  AIDatabase empty;
  EXPECT_EQ(empty.FindLastWaypointOfBranch(0), nullptr);
  EXPECT_EQ(empty.FindNearestWaypoint(Vector3{}, nullptr, true), nullptr);
}

TEST(WaypointQueries, NearestLookAheadWaypointIsTheFirstOfEqualsOnTheRoad) {
  // Along z, 5 m of road to each side: two waypoints at one spot, one that
  // is not a number, and one beyond the distance limit.
  std::array<Waypoint, 6> w{};
  const float z[] = {0.0f, 10.0f, 20.0f, 20.0f, std::numeric_limits<float>::quiet_NaN(), 400.0f};
  for (std::size_t k = 0; k < w.size(); ++k) {
    w[k].position = {0.0f, 0.0f, z[k]};
    w[k].perp = {1.0f, 0.0f, 0.0f};
    w[k].width = {5.0f, 5.0f, 5.0f, 5.0f};
  }
  AIDriver driver;
  driver.lookAhead = {nullptr, &w[4], &w[0], &w[1], &w[2], &w[3], &w[5]};
  struct Case {
    const char* what;
    Vector3 point;
    const Waypoint* expected;
  };
  const Case cases[] = {
      {"nearest", {1.0f, 0.0f, 9.0f}, &w[1]},
      {"the first of two at one spot", {-2.0f, 0.0f, 21.0f}, &w[2]},
      {"off the road beside the nearest", {8.0f, 0.0f, 21.0f}, nullptr},
      {"beyond the limit of every waypoint", {0.0f, 0.0f, 600.0f}, nullptr},
      {"a point that is not a number", {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, nullptr},
  };
  LookAheadPoints points;
  points.Fill(driver.lookAhead);
  for (const Case& c : cases) EXPECT_EQ(driver.FindWaypointNear(points, c.point), c.expected) << c.what;
}

}  // namespace
