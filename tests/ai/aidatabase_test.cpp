// The database's life cycle: the strength scale, the player's line
// smoothing, a missing file, the segment vectors read from the links, and
// release.
#include <gtest/gtest.h>

#include "profile/playerfile/playerfile.h"
#include "waypointtext.h"

namespace {

TEST(AIDatabaseLifeCycle, StrengthScalesBetweenWorstMidAndBest) {
  AIDatabase db;
  db.WorstAdjust = 0.8f;
  db.MidAdjust = 1.0f;
  db.BestAdjust = 1.2f;
  const struct {
    int strength;
    float scale;
  } cases[] = {{70, 0.8f}, {85, 0.9f}, {100, 1.0f}, {120, 1.2f}, {130, 1.3f}, {40, 0.6f}};
  for (const auto& c : cases) {
    db.SetStrengthAdjust(c.strength);
    EXPECT_NEAR(db.strengthAdjust, c.scale, 1e-6f) << c.strength;
  }
}

TEST(AIDatabaseLifeCycle, ThePlayersLineSmoothingReachesTheDatabase) {
  // As the player file's line gives it: both passes, each alone, or none;
  // values beyond them are held to the range.
  const struct {
    const char* text;
    std::int32_t smoothing;
  } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"7", 3}};
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  PlayerFile playerFile;
  LinkRegistration<PlayerFileItems> settingsLink{playerFile};
  for (const auto& c : cases) {
    ASSERT_TRUE(playerFile.autoLineSmooth.Parse(c.text));
    AIDatabase db;
    db.Init();
    EXPECT_EQ(db.lineSmoothing, c.smoothing) << c.text;
  }
}

TEST(AIDatabaseLifeCycle, AMissingFileLeavesAnEmptyDatabaseWithZeroLocations) {
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
  db.InitFrom("/nonexistent/track.aiw", 100);
  db.Restart();
  EXPECT_EQ(db.waypointCount, 0);
  EXPECT_EQ(db.gridTable.size(), 104u);
  EXPECT_EQ(db.FindNearestWaypoint(Vector3{}, nullptr, true), nullptr);
  EXPECT_EQ(db.GetWaypoint(0), nullptr);
  Vector3 position{1, 1, 1}, orientation{1, 1, 1};
  db.GetAuxLocation(3, position, orientation);
  EXPECT_EQ(position, Vector3{});
  db.Release();
  EXPECT_EQ(db.refLapTime, -1.0f);
  db.GetGridLocation(0, position, orientation);  // no tables at all
  EXPECT_EQ(orientation, Vector3{});
}

TEST(AIDatabaseLifeCycle, SegmentsFollowTheLinksAndRestrictionsResetAtRestart) {
  std::vector<RecordText> records = StraightPath(3, 5.0f, false);
  records[2].next = -1;                             // the end: from the previous one
  records.push_back(RecordText{});                  // no links at all
  records[3].x = 50.0f;
  DatabaseFromText file(FileOf(records));
  AIDatabase& db = file.db;
  EXPECT_EQ(db.waypoints[0].segment, (Vector3{0, 0, 5}));
  EXPECT_EQ(db.waypoints[2].segment, (Vector3{0, 0, 5}));
  EXPECT_EQ(db.waypoints[3].segment, (Vector3{0, 0, -1}));
  const float limit = 10.0f;
  db.waypoints[1].ApplySpeedRestriction(&limit, 60.0f, -1.0f, 1.0f, 0.0f);
  db.Restart();
  EXPECT_EQ(db.waypoints[1].restrictUntil, -1.0f);
}

}  // namespace
