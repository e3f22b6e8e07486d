// The trace lines of the ground: a height-tree triangle that cannot be
// fitted, and the terrain data file's bad filter ids, unknown track
// variables and out-of-range filter methods. Each is one line naming the
// fault; reading goes on.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tempfolder.h"
#include "testtrace.h"
#include "world/heighttree/hatpolygon.h"
#include "world/terrain/terraindatafile.h"
#include "world/terrain/terrainsoundnames.h"

namespace {

// Gives a polygon fit and the terrain data reader input they cannot use and compares the complete
// list of traced lines, so an extra line fails a case as much as a missing one. Each case has its
// own log folder and trace, which keeps the lines of one case out of the next. The fit also
// reports a result: -1 when no surface was found, 0 when one was, even if that is the plane used
// after the quadratic failed.
TEST(GroundMessagesTest, TrianglesThatCannotBeFittedSayWhy) {
  struct Case {
    const char* name;
    std::array<HatCorner, 3> corners;
    std::array<double, 3> mids;
    int result;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"corners on one line", {{{0, 1, 0}, {1, 1, 1}, {2, 1, 2}}}, {1, 1, 1}, -1,
       {"Verts can't be calculated from edges"}},
      {"two corners in one place", {{{3, 0, 3}, {3, 5, 3}, {0, 1, 7}}}, {1, 1, 1}, -1,
       {"Verts can't be calculated from edges"}},
      // Squares of the coordinates overflow: no quadratic, but the plane.
      {"coordinates beyond the quadratic", {{{1e200, 0, 0}, {2e200, 0, 0}, {1e200, 0, 1e200}}}, {0, 0, 0}, 0,
       {"Gaussian elimination for HAT poly failed once"}},
      // Heights so far apart that neither surface is finite.
      {"heights beyond any surface", {{{0, 1e308, 0}, {1, -1e308, 0}, {0, 1e308, 1}}}, {0, 0, 0}, -1,
       {"Gaussian elimination for HAT poly failed once", "Gaussian elimination for HAT poly failed twice"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder logs;
    // Declared after its folder, so it is destroyed first, while the folder still exists.
    ScopedTestTrace log(logs.folder());
    HatPolygon polygon;
    EXPECT_EQ(polygon.Fit(c.corners, c.mids, 0, false, 0), c.result);
    EXPECT_EQ(log.Messages(), c.messages);
  }
}

TEST(GroundMessagesTest, TerrainFileLinesThatCannotBeUsedAreTraced) {
  struct Case {
    const char* name;
    const char* text;
    // Quoted text appears in capitals: "FilterID=255" is reported as "FILTERID=255", with
    // parentheses kept. An empty list means the text must be read without a trace line.
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"filter id above 254", "[FEEDBACK]\nFilterID=255\n",
       {"Terrain FilterID must be between 0 and 254: \"FILTERID=255\""}},
      {"filter id below 0", "[FEEDBACK]\nFILTERID=(-1)\n",
       {"Terrain FilterID must be between 0 and 254: \"FILTERID=(-1)\""}},
      {"filter ids in range", "[FEEDBACK]\nFILTERID=0\n\n[FEEDBACK]\nFILTERID=(254)\n", {}},
      {"unknown track variable", "[TRACKVARS]\nGRIP=1.1\n\n[FEEDBACK]\nDRY=Grip WET=Damp\n",
       {"Could not find track variable \"DAMP\" referenced with keyword \"WET\" in terrain data file"}},
      {"filter method above 2", "HATFilterMethod=3\n", {"HATFilterMethod should be between 0 and 2 in TDF file"}},
      {"filter method below 0", "[TRACKVARS]\nHATFILTERMETHOD=(-1)\n",
       {"HATFilterMethod should be between 0 and 2 in TDF file"}},
      {"filter methods in range", "HATFilterMethod=0\nHATFilterMethod=(2)\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder logs;
    ScopedTestTrace log(logs.folder());
    TerrainDataFile file;
    TerrainDataFile::Context context;
    TerrainSoundNames sounds;
    // This lookup finds nothing, whatever the name. In the track variable case GRIP comes from the
    // text itself and matches "Grip" in spite of the capitals, so WET alone is reported.
    context.seasonRaceValue = [](const char*, std::string&) { return false; };
    file.ReadText(c.text, context, sounds);
    EXPECT_EQ(log.Messages(), c.messages);
  }
}

}  // namespace
