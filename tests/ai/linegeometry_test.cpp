// The racing line and lanes derived at session start and blended per frame:
// the blend's threshold and length, locked lanes, lane clearances, radii and
// speed restrictions.
#include <gtest/gtest.h>

#include <cfloat>

#include "waypointtext.h"

namespace {

// The line starts fully dry at lateral 2. Wetness 0.06 moves the blend to 0.94, and the lateral to
// 0.06 * -2 + 0.94 * 2 = 1.76.
TEST(LineGeometry, AWetnessChangeAbove0_05BlendsTheLineInThreePassesOf20WaypointsAFrame) {
  std::vector<RecordText> records = StraightPath(95, 5.0f, true);
  for (RecordText& r : records) {
    r.lineDry = 2.0f;
    r.lineWet = -2.0f;
  }
  DatabaseFromText file(FileOf(records));
  AIDatabase& db = file.db;
  db.Restart();
  ASSERT_FLOAT_EQ(db.waypoints[10].lineLat, 2.0f);

  file.world.wetness = 0.04f;  // the blend would move by 0.04
  db.UpdateLineBlend();
  EXPECT_EQ(db.blendCursor, -1);
  EXPECT_FLOAT_EQ(db.lineBlend, 1.0f);

  file.world.wetness = 0.06f;
  int frames = 0;
  // The cursor is still -1 before the first call starts the blend, so the condition can only be
  // tested after it. The limit of 1000 frames keeps a blend that never ends from hanging the test.
  do {
    db.UpdateLineBlend();
    ++frames;
  } while (db.blendCursor != -1 && frames < 1000);
  // The integer division rounds up: 95 waypoints at 20 a frame take 114 / 20 = 5 frames, the last
  // one with 15 waypoints. Three passes make 15 frames.
  EXPECT_EQ(frames, 3 * ((95 + 19) / 20));
  EXPECT_FLOAT_EQ(db.lineBlend, 0.94f);
  for (const Waypoint& w : db.waypoints) ASSERT_FLOAT_EQ(w.lineLat, 0.06f * -2.0f + 0.94f * 2.0f);
  // The path runs along z at x = 0, so the line point's x is the lateral itself.
  EXPECT_FLOAT_EQ(db.waypoints[3].linePoint.x, db.waypoints[3].lineLat);
}

TEST(LineGeometry, LaneLateralsMakeRoomForLaneOneUnlessLocked) {
  struct Case {
    const char* name;
    int locked;
    float width;  // lane rooms: width - 1.5
    float lane0, lane1;
  };
  // Lanes 0 and 1 are kept 4.5 m apart. At width 8 the room is 6.5, so lane 1 fits at 4.5 with
  // lane 0 on the line. At width 4.5 the room is 3, so lane 1 stops there and lane 0 goes to 3 -
  // 4.5 = -1.5. The laterals in the file count only when locked.
  const Case cases[] = {
      {"wide: lane 0 on the line", 0, 8.0f, 0.0f, 4.5f},
      {"lane 1 room 3: lane 0 moves to -1.5", 0, 4.5f, -1.5f, 3.0f},
      {"locked both: the file's values", 3, 4.5f, 0.25f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RecordText> records = StraightPath(5, 5.0f, true, c.width);
    for (RecordText& r : records) {
      r.extra = "wp_multipathlat=(0.25,0.75)\nwp_lockedLats=" + std::to_string(c.locked) + "\n";
    }
    DatabaseFromText file(FileOf(records));
    file.db.Restart();
    Waypoint& w = file.db.waypoints[2];
    EXPECT_FLOAT_EQ(w.LaneLateral(0, file.db.laneSpacing), c.lane0);
    EXPECT_FLOAT_EQ(w.LaneLateral(1, file.db.laneSpacing), c.lane1);
    EXPECT_FLOAT_EQ(w.LaneLateral(4, file.db.laneSpacing), 0.0f);
  }
}

TEST(LineGeometry, LaneClearancesReach500WithRoomAndStopAtAPathEnd) {
  // A 1 km loop 20 m wide: every lane stays available.
  DatabaseFromText wide(FileOf(StraightPath(200, 5.0f, true, 20.0f)));
  wide.db.Restart();
  for (int lane = -7; lane <= 7; ++lane) EXPECT_FLOAT_EQ(wide.db.waypoints[0].LaneClearance(lane), 500.0f) << lane;
  // An open path 100 m long, 6 m wide (rooms 4.5): lanes 1..4 run to the
  // end unresolved; lanes 5..7 end at once.
  DatabaseFromText open(FileOf(StraightPath(21, 5.0f, false)));
  open.db.Restart();
  const Waypoint& w = open.db.waypoints[0];
  // -1 means that the lane was still available where the path ended, so no distance was settled.
  // It is not a length and must not be compared as one.
  EXPECT_FLOAT_EQ(w.LaneClearance(3), -1.0f);
  EXPECT_FLOAT_EQ(w.LaneClearance(-4), -1.0f);
  // Lane 5 does not fit the room of 4.5, so its clearance is a single waypoint step of 5 m. Lane
  // -20, far outside the range of -7 to 7, gets the same answer.
  EXPECT_FLOAT_EQ(w.LaneClearance(5), 5.0f);
  EXPECT_FLOAT_EQ(w.LaneClearance(-20), 5.0f);
  EXPECT_FLOAT_EQ(w.LaneClearance(0), 500.0f);
}

TEST(LineGeometry, StraightLinesHaveTheLargestRadiiAndPathDistancesRunAlongThePitLane) {
  std::vector<RecordText> records = StraightPath(10, 5.0f, true);
  AddPitLane(records, 2, 7, 4, 5.0f);
  DatabaseFromText file(FileOf(records));
  file.db.Restart();
  const Waypoint& w = file.db.waypoints[4];
  // A straight has two different markers: 999999 for the line's radius and FLT_MAX for those of
  // the lanes.
  EXPECT_FLOAT_EQ(w.lineRadius, 999999.0f);
  EXPECT_EQ(w.lane0Radius, FLT_MAX);
  EXPECT_EQ(w.lane1Radius, FLT_MAX);
  // Distance along the pit lane counts from its own first waypoint, 10, so waypoint 12 lies two
  // steps of 5 m on. The branch distance is the straight gap from main waypoint 2 to that first
  // waypoint, about 9.43 m.
  EXPECT_FLOAT_EQ(file.db.waypoints[10].pathDistance, 0.0f);
  EXPECT_FLOAT_EQ(file.db.waypoints[12].pathDistance, 10.0f);
  EXPECT_FLOAT_EQ(file.db.waypoints[2].branchDistance, (Vector3{-8, 0, 15} - Vector3{0, 0, 10}).Length());
}

TEST(LineGeometry, TimedRestrictionsOnlyTightenAndFileRestrictionsStay) {
  DatabaseFromText file(FileOf(StraightPath(3, 5.0f, true)) );
  Waypoint& w = file.db.waypoints[1];
  const float slow = 10.0f;
  const float fast = 30.0f;
  // The waypoint keeps the address of the speed, not its value, so the variable must outlive the
  // restriction. This one runs until 100 + 5 = 105; the faster one moves the end to 102 + 5 = 107
  // but changes neither speed nor laterals.
  w.ApplySpeedRestriction(&slow, 5.0f, -1.0f, 1.0f, 100.0f);
  w.ApplySpeedRestriction(&fast, 5.0f, 2.0f, 4.0f, 102.0f);  // faster: only extends
  EXPECT_EQ(w.restrictSpeed, &slow);
  EXPECT_FLOAT_EQ(w.restrictUntil, 107.0f);
  EXPECT_FLOAT_EQ(w.restrictLatHi, 1.0f);
  float low = 0.0f, high = 0.0f;
  EXPECT_FLOAT_EQ(w.GetSpeedRestriction(0.0f, low, high, 20.0f), 20.0f);  // at least the minimum
  // Beside the restricted band the speed rises with distance: at lateral -2, 1 m outside the lower
  // edge, the factor is 2.5 and the result 25, above the minimum of 5.
  EXPECT_FLOAT_EQ(w.GetSpeedRestriction(-2.0f, low, high, 5.0f), 10.0f * (-1.0f + 0.5f + 2.0f + 1.0f));

  DatabaseFromText permanent(FileOf({RecordText{0, 0, 0, 0, 0, 0, -1, 6.0f, 0, 0, "wp_wpse=(1,0)\n"}}));
  Waypoint& p = permanent.db.waypoints[0];
  p.ApplySpeedRestriction(&slow, 5.0f, -1.0f, 1.0f, 100.0f);
  // The restriction from the file points at the world's pit limit, and the timed one does not
  // replace it. After Restart it has no end.
  EXPECT_EQ(p.restrictSpeed, &permanent.world.pitLimit);
  permanent.db.Restart();
  EXPECT_EQ(p.restrictUntil, FLT_MAX);
}

}  // namespace
