// Grid, pit and garage locations: interpolated grid rows, clamped indexes,
// the alternate grid, and the values derived from the player's pit spot.
#include <gtest/gtest.h>

#include "waypointtext.h"

namespace {

TEST(Locations, GridPlacesContinueTheirColumnOrFallBackToPoleAndIndexesAreClamped) {
  DatabaseFromText file(
      "[Features]\npitspots=52\n\n"
      "[GRID]\nGridIndex=0\nPos=(1,0,1)\nOri=(0,0.5,0)\nGridIndex=1\nPos=(3,0,-3)\n"
      "GridIndex=3\nPos=(3,0,-10)\nOri=(0,3,0)\nGridIndex=5\nPos=(3,0,-18)\nOri=(0,5,0)\n\n"
      "[ALTGRID]\nGridIndex=5\nPos=(9,9,9)\n\n"
      "[PITS]\nTeamIndex=0\nPitPos=(10,0,0)\nTeamIndex=51\nPitPos=(20,0,0)\n\n");
  AIDatabase& db = file.db;
  struct Case {
    std::int32_t place;
    Vector3 position;
    Vector3 orientation;
  };
  const Case cases[] = {
      {7, {3, 0, -26}, {0, 5, 0}},    // one more row of the step from 3 to 5
      {9, {3, 0, -34}, {0, 5, 0}},    // two more rows
      {2, {1, 0, 1}, {0, 0.5f, 0}},   // column of place 0, nothing before it: place 0
      {3, {3, 0, -10}, {0, 3, 0}},
      {-2, {1, 0, 1}, {0, 0.5f, 0}},  // grid position -1 asks for -2: place 0
      {104, {1, 0, 1}, {0, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    Vector3 position, orientation;
    EXPECT_EQ(db.GetGridLocation(c.place, position, orientation), 0);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(orientation, c.orientation);
  }
  // Place 3's column has place 1 but no place -1: the pole position.
  db.gridTable[3] = LocationEntry{};
  Vector3 position, orientation;
  db.GetGridLocation(3, position, orientation);
  EXPECT_EQ(position, (Vector3{1, 0, 1}));

  db.useAltGrid = 1;
  EXPECT_EQ(db.GetGridLocation(5, position, orientation), 1);
  EXPECT_EQ(position, (Vector3{9, 9, 9}));
  EXPECT_EQ(db.GetGridLocation(0, position, orientation), 1);  // an all-zero alternate entry still answers
  EXPECT_EQ(position, Vector3{});

  db.GetPitLocation(-5, position, orientation);
  EXPECT_EQ(position, (Vector3{10, 0, 0}));
  db.GetPitLocation(1000, position, orientation);
  EXPECT_EQ(position, (Vector3{20, 0, 0}));
  db.garageTable.back().position = Vector3{7, 7, 7};
  db.GetGarageLocation(0, db.garagespots, position, orientation);
  EXPECT_EQ(position, (Vector3{7, 7, 7}));

  EXPECT_FALSE(IsLocationSet(Vector3{0, 5, 0}, Vector3{}));
  EXPECT_TRUE(IsLocationSet(Vector3{0, 0, 0}, Vector3{0, 0, 1}));
}

TEST(Locations, PlayerPitSideAndJunctionDistanceFollowThePlayersPitSpot) {
  // Main path 0..9 along +z; a pit lane 10..12 beside it at x = -8; pit
  // spot 0's branch 13 at x = -10 beside waypoint 11.
  std::vector<RecordText> records = StraightPath(10, 10.0f, true);
  for (int i = 0; i < 10; ++i) records[static_cast<std::size_t>(i)].extra = "wp_score=(0," + std::to_string(100 + i * 10) + ")\n";
  AddPitLane(records, 2, 7, 3, 10.0f);
  RecordText spot;
  spot.x = -10.0f;
  spot.z = 40.0f;
  spot.branch = 1 + 1 + 104;
  spot.prev = 11;
  spot.next = 12;
  spot.lineDry = -1.0f;
  records.push_back(spot);
  DatabaseFromText file("LeftHandedPits=0\n[PITS]\nTeamIndex=0\nPitPos=(-10,0,40)\n\n" + FileOf(records));
  AIDatabase& db = file.db;
  EXPECT_FALSE(db.PlayerPitSide());  // no player: the file's side
  EXPECT_TRUE(db.waypoints[12].pitSideFlag);

  file.world.hasPlayer = true;
  file.world.playerPitSpot = 0;
  EXPECT_TRUE(db.PlayerPitSide());  // the branch's dry line lies at -1
  db.Restart();
  EXPECT_FLOAT_EQ(db.pitJunctionDistance, 120.0f - 20.0f);  // where the lane leaves, less 20 m
  file.world.playerControlKind = 2;  // a remote car: no junction distance
  db.Restart();
  EXPECT_FLOAT_EQ(db.pitJunctionDistance, 0.0f);
}

}  // namespace
