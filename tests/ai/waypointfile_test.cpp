// The waypoint file reader: its sections, keys and records, the counts it
// refuses or cuts, and damaged files that must load or fail cleanly.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "foundation/text/textreader.h"
#include "waypointtext.h"

namespace {

// One text and what reading it must give. The check runs after a failed read too, since defaults
// and records already read are tested there as well.
struct ReaderCase {
  const char* name;
  std::string text;
  bool result;
  std::function<void(const AIDatabase&, const TestAIWorld&)> check;
};

// Declares a single waypoint, so the keys that follow belong to record 0.
const std::string kOneRecord = "number_waypoints=1\n";

TEST(WaypointFileReader, ReadsEveryKindOfEntryAsTheFileGivesIt) {
  // Rows on branch numbers count the main path first, then the pit lanes, the grid places and the
  // pit spots.
  const ReaderCase cases[] = {
      {"a small grid still has 104 places", "[Features]\nstartinggrid=80\n\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         EXPECT_EQ(db.startinggrid, 104);
         EXPECT_EQ(db.gridTable.size(), 104u);
         // One main path, one pit lane and 104 grid places come before the first pit spot: 106.
         EXPECT_EQ(db.firstPitSpotBranch, 1 + 1 + 104);
       }},
      {"pit spots below 52 become 52", "[Features]\npitspots=10\n\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         EXPECT_EQ(db.pitspots, 52);
         // Three garage places per pit spot when the file doesn't set their number.
         EXPECT_EQ(db.garageTable.size(), 52u * 3u);
       }},
      {"grid index 104 is ignored, 103 stored", "[GRID]\nGridIndex=104\nPos=(1,2,3)\nGridIndex=103\nPos=(4,5,6)\n\n",
       true,
       [](const AIDatabase& db, const TestAIWorld&) {
         EXPECT_EQ(db.gridTable[103].position, (Vector3{4, 5, 6}));
         // The position that followed index 104 must be dropped, not stored at another place.
         for (int n = 0; n < 103; ++n) EXPECT_FALSE(db.gridTable[static_cast<std::size_t>(n)].IsDefined());
       }},
      {"a garage goes to entry k * pitspots + n", "[PITS]\nTeamIndex=3\nGarPos=(1,5,0,7)\nGarOri=(2.9,0,1,0)\n\n",
       true,
       [](const AIDatabase& db, const TestAIWorld&) {
         // The first number of GarPos and GarOri is k, the rest the vector. With team 3, k = 1
         // gives 1 * 52 + 3 = 55, and 2.9 truncates to 2, giving entry 107.
         EXPECT_EQ(db.garageTable[55].position, (Vector3{5, 0, 7}));
         EXPECT_EQ(db.garageTable[2 * 52 + 3].orientation, (Vector3{0, 1, 0}));
       }},
      {"wp_wpse 7 restricts to the pit-lane limit for good, a single value does nothing",
       kOneRecord + "wp_wpse=(7,0)\nwp_ptrs=(-1,-1,-1)\n", true,
       [](const AIDatabase& db, const TestAIWorld& world) {
         EXPECT_EQ(db.waypoints[0].restrictKind, 1);
         // A pointer to the world's pit limit, not a copy of its value.
         EXPECT_EQ(db.waypoints[0].restrictSpeed, &world.pitLimit);
         EXPECT_EQ(db.waypoints[0].restrictUntil, FLT_MAX);
       }},
      {"wp_wpse with one value", kOneRecord + "wp_wpse=3\nwp_ptrs=(-1,-1,-1)\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         // These are the values of an unrestricted waypoint.
         EXPECT_EQ(db.waypoints[0].restrictKind, 0);
         EXPECT_EQ(db.waypoints[0].restrictSpeed, nullptr);
         EXPECT_EQ(db.waypoints[0].restrictUntil, -1.0f);
       }},
      {"adjust limits and AISpec clamping", "WorstAdjust=0.5\nBestAdjust=1.5\nAISpec=(-1,2,0.5,1)\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         // 0.5 is raised to 0.8, and 1.5 below is cut to 1.2.
         EXPECT_FLOAT_EQ(db.WorstAdjust, 0.8f);
         EXPECT_FLOAT_EQ(db.BestAdjust, 1.2f);
         // -1 is raised to 0 and 2 is cut to 1.1; the two values in range stay.
         EXPECT_EQ(db.AISpec, (std::array<float, 4>{0.0f, 1.1f, 0.5f, 1.0f}));
       }},
      {"AISpec absent: one driving line", "", false,
       [](const AIDatabase& db, const TestAIWorld&) {
         // The read fails here, yet the defaults for a single driving line are in place.
         EXPECT_EQ(db.AISpec, (std::array<float, 4>{0, 0, 1, 0}));
       }},
      {"AISpec absent: two driving lines", "drivinglines=2\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         EXPECT_EQ(db.AISpec, (std::array<float, 4>{0, 1, 0, 0}));
       }},
      {"a release distance out of range resets both", "SafetyCarReleaseDist=(0.5,1.2)\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         // 1.2 is out of range, and the usable 0.5 beside it is replaced too.
         EXPECT_EQ(db.SafetyCarReleaseDist, (std::array<float, 2>{0.85f, 0.95f}));
       }},
      {"release distances in range are kept", "SafetyCarReleaseDist=(0.2,0.3)\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         EXPECT_EQ(db.SafetyCarReleaseDist, (std::array<float, 2>{0.2f, 0.3f}));
       }},
      {"a grid before [Features] is lost",
       "[GRID]\nGridIndex=0\nPos=(1,2,3)\n\n[Features]\npitlanes=2\n\n[TELEPORT]\nGridIndex=1\nPos=(7,8,9)\n\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         // [Features] sets up the tables anew, so an entry stored before it is gone, while the one
         // given after it stays.
         EXPECT_FALSE(db.gridTable[0].IsDefined());
         EXPECT_EQ(db.teleportTable[1].position, (Vector3{7, 8, 9}));
         // One main path and two pit lanes come first.
         EXPECT_EQ(db.firstGridBranch, 3);
       }},
      {"keys in any case, sections only in theirs", "LAP_LENGTH=4260\n[grid]\nGridIndex=0\nPos=(1,2,3)\n\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         EXPECT_FLOAT_EQ(db.lap_length, 4260.0f);
         // [grid] in lower case opens no section, so its entry is not stored.
         EXPECT_FALSE(db.gridTable[0].IsDefined());
       }},
      {"the first key of a chain ends it", "lap_length=100 sector_1_length=40\nsector_2_length=70\n", true,
       [](const AIDatabase& db, const TestAIWorld&) {
         EXPECT_FLOAT_EQ(db.lap_length, 100.0f);
         // The second key on the line is not read and sector 1 keeps its default of 1; sector 2
         // has a line of its own.
         EXPECT_FLOAT_EQ(db.sector_1_length, 1.0f);
         EXPECT_FLOAT_EQ(db.sector_2_length, 70.0f);
       }},
      {"weather keys go to the weather", "IntermediateFogColor=(255,0,51)\nFogDensity=(0.1,0.2)\n", true,
       [](const AIDatabase&, const TestAIWorld& world) {
         // Colours are divided by 255, so 51 becomes 0.2; the fog densities in the next check are
         // taken as they are.
         EXPECT_EQ(world.weather.at("IntermediateFogColor"), (std::vector<float>{1.0f, 0.0f, 0.2f}));
         EXPECT_EQ(world.weather.at("FogDensity"), (std::vector<float>{0.1f, 0.2f}));
       }},
      {"more records than declared fail the read; what was read stays",
       kOneRecord + "wp_pos=(1,2,3)\nwp_ptrs=(0,0,-1)\nwp_pos=(4,5,6)\nwp_ptrs=(0,0,-1)\n", false,
       [](const AIDatabase& db, const TestAIWorld&) {
         // Asserted before record 0 is read. The second record has no place, and it must not
         // overwrite the first.
         ASSERT_EQ(db.waypointCount, 1);
         EXPECT_EQ(db.waypoints[0].position, (Vector3{1, 2, 3}));
       }},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    DatabaseFromText file(c.text);
    // An empty file reads as opened; the case without text names no file.
    const bool read = c.text.empty() ? file.db.ReadWaypointFile("") : file.read;
    EXPECT_EQ(read, c.result);
    c.check(file.db, file.world);
  }
}

TEST(WaypointFileReader, AnEncipheredFileReadsLikeAPlainOne) {
  const std::string text = "lap_length=4260\n" + FileOf(StraightPath(3, 5.0f, true));
  // Opened with an empty text just for its folder and database; the enciphered file is read into
  // them below.
  DatabaseFromText file("");
  const std::string path = file.folder / "enciphered.aiw";
  TextReader writer;
  // Written with the key the database itself uses for its files.
  ASSERT_TRUE(writer.OpenWrite(path, FileStream::kBackEndStandard, AIDatabase::kFileKey, false, false));
  writer.Write(text.data(), static_cast<int>(text.size()));
  // Closed before the file is read back, so that the whole text has been written out.
  writer.Close();
  ASSERT_EQ(ReadWholeFile(path).find("lap_length"), std::string::npos);  // not plain text
  ASSERT_TRUE(file.db.ReadWaypointFile(path));
  EXPECT_FLOAT_EQ(file.db.lap_length, 4260.0f);
  ASSERT_EQ(file.db.waypointCount, 3);
  // The path is closed, so the last waypoint links back to the first.
  EXPECT_EQ(file.db.waypoints[2].next, &file.db.waypoints[0]);
}

TEST(WaypointFileReader, RefusesNegativeCountsAndCutsLargeOnes) {
  // The member pointer lets one table check different count fields.
  struct Count {
    const char* text;
    int AIDatabase::*field;
    int expected;
  };
  // 2147483648 is one more than a 32-bit int can hold and must end as 0, like a negative count.
  // Too large a count is cut to its maximum and the file still reads; too small a pit lane or grid
  // count is raised to its minimum.
  const Count counts[] = {
      {"number_waypoints=-1\n", &AIDatabase::waypointCount, 0},
      {"number_waypoints=2147483648\n", &AIDatabase::waypointCount, 0},
      {"number_waypoints=250000\n", &AIDatabase::waypointCount, AIDatabase::kMaxWaypoints},
      {"[Features]\npitlanes=20\n\n", &AIDatabase::pitlanes, 8},
      {"[Features]\npitlanes=-3\n\n", &AIDatabase::pitlanes, 1},
      {"[Features]\nstartinggrid=5000\n\n", &AIDatabase::startinggrid, 1024},
      {"[Features]\nstartinggrid=-1\n\n", &AIDatabase::startinggrid, 104},
      {"[Features]\npitspots=5000\n\n", &AIDatabase::pitspots, 1024},
      {"[Features]\ngaragespots=99\n\n", &AIDatabase::garagespots, 16},
      {"[Features]\nauxspots=100000\n\n", &AIDatabase::auxspots, 256},
  };
  for (const Count& c : counts) {
    SCOPED_TRACE(c.text);
    DatabaseFromText file(c.text);
    EXPECT_TRUE(file.read);
    EXPECT_EQ(file.db.*c.field, c.expected);
    // The table must follow the counts after cutting, not those in the file: pitspots=5000 gives
    // 1024 * 3 entries.
    EXPECT_EQ(file.db.garageTable.size(), static_cast<std::size_t>(file.db.pitspots * file.db.garagespots));
  }
}

// A waypoint value beyond any track, or one that is no finite number (nan,
// inf), refuses the whole file: nothing is kept and the refusal names the
// file, the line, the record and the value. Large values a track can have
// still read.
TEST(WaypointFileReader, RefusesValuesNoTrackHas) {
  struct Case {
    const char* line;      // added to record 1, at line 17 of the file
    const char* refused;   // null: the file reads
  };
  // The limits depend on the key: 3 is too much for wp_normal, while a wp_pos of 999999 still
  // reads. Values such as 1e30 fit a float, so it is the range check that refuses them. The
  // refusal shows the value in capitals, 1e7 as 1E7.
  const Case cases[] = {
      {"wp_perp=(-2147483648,0.0000,-1.0000)", "wp_perp=(-2147483648,0.0000,-1.0000)"},
      {"wp_normal=(0,3,0)", "wp_normal=(0,3,0)"},
      {"wp_pos=(0,1e7,0)", "wp_pos=(0,1E7,0)"},
      {"wp_dwidth=(6,6,-3e38,8)", "wp_dwidth=(6,6,-3E38,8)"},
      {"wp_score=(1,-1e9)", "wp_score=(1,-1E9)"},
      {"wp_test_speed=1e30", "wp_test_speed=1E30"},
      {"wp_path=(0,1e20)", "wp_path=(0,1E20)"},
      {"wp_pos=(999999,-20,5) wp_perp=(0.6,0,-0.8)", nullptr},
      {"wp_pos=(nan,0,0)", "wp_pos=(NAN,0,0)"},
      {"wp_width=(inf,6,8,8)", "wp_width=(INF,6,8,8)"},
      {"wp_multipathlat=(0,-Infinity)", "wp_multipathlat=(0,-INFINITY)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Built anew for every case, because the case changes record 1.
    std::vector<RecordText> records = StraightPath(3, 5.0f, true);
    records[1].extra = std::string(c.line) + "\n";
    DatabaseFromText file(FileOf(records));
    if (c.refused == nullptr) {
      EXPECT_TRUE(file.read);
      EXPECT_EQ(file.db.waypointFileRefusal, "");
      EXPECT_EQ(file.db.waypointCount, 3);
      for (const Waypoint& w : file.db.waypoints) {
        EXPECT_TRUE(std::isfinite(w.position.y) && std::isfinite(w.width[0]) && std::isfinite(w.lane0Lat));
      }
      continue;
    }
    EXPECT_FALSE(file.read);
    // Record 0 was sound and came first, but it must be gone too.
    EXPECT_EQ(file.db.waypointCount, 0);
    EXPECT_TRUE(file.db.waypoints.empty());
    EXPECT_EQ(file.db.waypointFileRefusal,
              "Waypoint file " + (file.folder / "track.aiw") + ", line 17, waypoint 1: " + c.refused +
                  " is not a usable value");
    // A file read again without the value is taken.
    records[1].extra.clear();
    // The same database loads again, so the earlier refusal must be cleared and not block the next
    // file.
    EXPECT_TRUE(file.Load(FileOf(records)));
    EXPECT_EQ(file.db.waypointFileRefusal, "");
    EXPECT_EQ(file.db.waypointCount, 3);
  }
}

// The track-wide lengths are bounded as the waypoints' values are; the
// refusal names the line.
TEST(WaypointFileReader, RefusesTrackLengthsNoTrackHas) {
  struct Case {
    const char* line;
    const char* refused;  // null: the file reads
  };
  // The refused value stands before any record, so the refusal names no waypoint. The -2e7 row
  // shows that the limit holds for negative lengths as well.
  const Case cases[] = {
      {"lap_length=inf", "lap_length=INF"},
      {"lap_length=1e9", "lap_length=1E9"},
      {"sector_1_length=nan", "sector_1_length=NAN"},
      {"sector_2_length=-2e7", "sector_2_length=-2E7"},
      {"lap_length=4260.5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DatabaseFromText file(std::string(c.line) + "\n" + FileOf(StraightPath(3, 5.0f, true)));
    if (c.refused == nullptr) {
      EXPECT_TRUE(file.read);
      EXPECT_FLOAT_EQ(file.db.lap_length, 4260.5f);
      continue;
    }
    EXPECT_FALSE(file.read);
    // The three sound records after the bad length are not kept either.
    EXPECT_EQ(file.db.waypointCount, 0);
    EXPECT_EQ(file.db.waypointFileRefusal,
              "Waypoint file " + (file.folder / "track.aiw") + ", line 1: " + c.refused + " is not a usable value");
  }
}

TEST(WaypointFileReader, DamagedFilesLoadOrFailCleanly) {
  std::vector<RecordText> selfLinked = StraightPath(4, 5.0f, true);
  // Every waypoint is its own predecessor and successor, so a walk along the links makes no
  // progress.
  for (int i = 0; i < 4; ++i) selfLinked[static_cast<std::size_t>(i)].prev = selfLinked[static_cast<std::size_t>(i)].next = i;
  // A pit lane of coinciding waypoints whose end loops back into it:
  // 6 -> 7 -> 8 -> 9 -> 7.
  std::vector<RecordText> loopingPit = StraightPath(6, 5.0f, true);
  for (int i = 6; i < 10; ++i) {
    RecordText r;
    r.z = 10.0f;
    r.branch = 1;
    // Waypoint 7 names 9 as its predecessor although 6 also leads to it. A walk that starts at 6
    // and waits to come back to 6 would go round 7, 8, 9 without end.
    r.prev = i == 6 ? 2 : (i == 7 ? 9 : i - 1);
    r.next = i == 9 ? 7 : i + 1;
    loopingPit.push_back(r);
  }
  // Hangs the looping lane onto the main path at waypoint 2, so walks from there can enter it.
  loopingPit[2].branchNext = 6;
  const std::string whole = FileOf(StraightPath(8, 5.0f, true));
  // Besides the loops, the texts hold files cut short, unusable counts, links to waypoints that
  // don't exist, and grid and garage entries with extreme indices or positions.
  const std::string texts[] = {
      FileOf(selfLinked),
      FileOf(loopingPit),
      whole.substr(0, whole.size() / 2),                     // cut in the middle of a record
      whole.substr(0, whole.find("wp_ptrs=(0,2") + 11),     // a truncated link line
      "number_waypoints=-1\n" + Record(RecordText{}),
      "number_waypoints=2147483648\n" + Record(RecordText{}),
      "number_waypoints=3\nwp_ptrs=(7,-5,2147483647)\nwp_ptrs=(99999999999,0,1)\n",
      "[Features]\n[GRID]\nGridIndex=2147483647\nPos=(1e38,1e38,1e38)\n[PITS]\nTeamIndex=-1\nGarPos=(1e30,1,1,1)\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    // Whether the read succeeded is not checked, as either outcome is allowed; what counts is that
    // the calls below return.
    DatabaseFromText file(text);
    AIDatabase& db = file.db;
    db.Restart();
    file.world.wetness = 0.5f;
    // The first update runs whatever the cursor holds; after that the loop stops at a cursor of
    // -1, or after ten frames.
    for (int frame = 0; frame < 10 && (frame == 0 || db.blendCursor != -1); ++frame) db.UpdateLineBlend();
    const Vector3 point{0.5f, 0.0f, 7.0f};
    // The searches also run on databases without waypoints and on looping links. Their results are
    // ignored: they only have to come back.
    db.FindNearestWaypoint(point, nullptr, true);
    db.FindNearestWaypoint(point, db.GetWaypoint(0), false);
    db.FindWaypointOnBranch(point, db.GetWaypoint(1), 1, true, db.GetWaypoint(0));
    Vector3 position, orientation;
    db.GetGridLocation(-2, position, orientation);
    // With the largest int for both numbers, an entry such as k * pitspots + n would not fit a
    // 32-bit int, so the range has to be tested before the index is formed.
    db.GetGarageLocation(2147483647, 2147483647, position, orientation);
    for (Waypoint& w : db.waypoints) {
      // The upper limit keeps the clear distance bounded on links that circle for ever.
      EXPECT_LE(w.laneClearPos[0], Waypoint::kClearAhead);
      // Coinciding waypoints lie zero metres apart, where a radius could come out as 0 / 0.
      EXPECT_FALSE(std::isnan(w.lineRadius));
    }
  }
}

}  // namespace
