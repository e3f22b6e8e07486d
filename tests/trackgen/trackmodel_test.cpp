// The description reader and the sampled track model: the circuits' own
// descriptions, the shape of the samples, and broken descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "periodicprofile.h"
#include "tempfolder.h"
#include "trackdescriptions.h"
#include "trackmodel.h"

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// The model is built only if the text was read, so the error comes from the first step that
// failed. The name given here is the one the messages start with.
bool BuildFrom(const std::string& text, TrackModel& model, std::string& error) {
  TrackDescription description;
  return ReadTrackDescriptionText(text, "test.trk", description, error) && model.Build(description, error);
}

TEST(TrackModelTest, CircuitsSampleTheirDescriptions) {
  struct Case {
    const char* file;
    double lapLength;
    double climb;        // highest minus lowest centre-line point
    double arcBanking;   // described banking in the middle of the given element
    int bankedElement;
  };
  // The last number is a zero-based index into the elements, so 7 is the eighth element of the
  // description. The sign of the banking matters: a positive angle lifts the left edge, a negative
  // one the right.
  const Case cases[] = {{"KestrelRidge.trk", 4260.0, 30.0, 4.0, 7}, {"PortHalloran.trk", 3410.0, 0.0, -24.0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TrackDescription description;
    std::string error;
    ASSERT_TRUE(ReadTrackDescription(TrackDescriptionFolder() + c.file, description, error)) << error;
    TrackModel model;
    ASSERT_TRUE(model.Build(description, error)) << error;
    EXPECT_NEAR(model.LapLength(), c.lapLength, c.lapLength * 0.001);
    const std::vector<TrackSample>& samples = model.Samples();
    double low = 1e9, high = -1e9, arcStart = 0.0, arcLength = 0.0, at = 0.0;
    // The described lengths are summed up to the banked element, which gives the lap distance
    // where it starts. Half its length further on, the banking is read well away from the changes
    // at its ends.
    for (std::size_t k = 0; k < description.elements.size(); ++k) {
      if (static_cast<int>(k) == c.bankedElement) arcStart = at, arcLength = description.elements[k].length;
      at += description.elements[k].length;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const TrackSample& a = samples[i];
      // The index wraps, so the last sample is also measured against the first and the joint at
      // the line is held to the same limits as the rest of the lap.
      const TrackSample& b = samples[(i + 1) % samples.size()];
      const double step = std::hypot(b.centre.x - a.centre.x, b.centre.z - a.centre.z);
      ASSERT_LE(step, TrackModel::kMaxSampleStep + 1e-6) << "at " << a.distance;
      // The lower limit rules out doubled samples where elements meet, and keeps the divisions by
      // the step below from running into zero.
      ASSERT_GT(step, 0.5);
      low = std::min(low, a.centre.y), high = std::max(high, a.centre.y);
      // C1: the grade changes little from one step to the next.
      const TrackSample& c2 = samples[(i + 2) % samples.size()];
      const double grade1 = (b.centre.y - a.centre.y) / step;
      const double grade2 = (c2.centre.y - b.centre.y) / std::hypot(c2.centre.x - b.centre.x, c2.centre.z - b.centre.z);
      // A change of 0.002 is 2 mm of height per metre from one step to the next; a kink where two
      // elements meet would exceed it.
      ASSERT_NEAR(grade1, grade2, 0.002) << "at " << a.distance;
    }
    EXPECT_NEAR(high - low, c.climb, 0.01);
    const TrackSample middle = model.SampleAt(arcStart + arcLength * 0.5);
    EXPECT_NEAR(middle.banking / kDegrees, c.arcBanking, 0.01);
    // The pit lane: full width at its lines, on its side, away from the road.
    const PitLanePath& pit = model.PitLane();
    ASSERT_TRUE(pit.present);
    EXPECT_DOUBLE_EQ(pit.entry, description.pitLane.entry);
    EXPECT_DOUBLE_EQ(pit.exit, description.pitLane.exit);
    ASSERT_GT(pit.path.size(), 100u);
    EXPECT_NEAR(pit.path.front().width, 0.0, 0.01);
    // The lane has its full width at the finish line, so the described offset and width can be
    // checked there directly: the offset is measured to the lane's middle, the inner edge lying
    // half a width nearer the road.
    const TrackSample finish = model.Samples().front();
    EXPECT_NEAR(finish.laneInner[pit.side], description.pitLane.offset - description.pitLane.width / 2, 1e-9);
    EXPECT_NEAR(finish.laneOuter[pit.side] - finish.laneInner[pit.side], description.pitLane.width, 1e-9);
    EXPECT_GT(finish.pitWall, finish.kerb[pit.side]);
    // Grid spots stand behind the line on the road, alternating sides.
    const GridSpot pole = model.GridSpotAt(0);
    const GridSpot second = model.GridSpotAt(1);
    EXPECT_NEAR(pole.distance, model.LapLength() - description.gridSpacing, 1e-6);
    EXPECT_LT(pole.lateral * second.lateral, 0.0);
    // Pit spots stand in the lane, in order from its entry.
    const GridSpot firstPit = model.PitSpotAt(0, 10);
    const TrackSample beside = model.SampleAt(firstPit.distance);
    EXPECT_NEAR(std::fabs(firstPit.lateral), (beside.laneInner[pit.side] + beside.laneOuter[pit.side]) / 2, 1e-6);
    // The lane may run across the finish line, so a spot's lap distance can be smaller than the
    // entry's. Adding a lap before fmod, which keeps a negative sign, gives the way from the
    // entry: on a 1000 m lap with the entry at 900, a spot at 50 gives 150.
    EXPECT_LT(std::fmod(model.PitSpotAt(9, 10).distance - pit.entry + model.LapLength(), model.LapLength()),
              pit.length);
  }
}

TEST(TrackModelTest, LoopClosesSmoothlyAtTheLine) {
  TrackModel model;
  std::string error;
  ASSERT_TRUE(BuildFrom(SquareDescription(), model, error)) << error;
  EXPECT_NEAR(model.LapLength(), 400.0 + 2.0 * std::numbers::pi * 50.0, 1e-9);
  const TrackSample end = model.SampleAt(model.LapLength() - 1e-6);
  const TrackSample start = model.Samples().front();
  EXPECT_NEAR(end.centre.x, start.centre.x, 1e-4);
  EXPECT_NEAR(end.centre.z, start.centre.z, 1e-4);
  // After four right-hand quarter turns the heading may have grown by a full circle. The remainder
  // folds that away, so 2 pi and 0 count as equal.
  EXPECT_NEAR(std::remainder(end.heading - start.heading, 2 * std::numbers::pi), 0.0, 1e-6);
  // The right-hand arcs turn towards +x: a quarter lap in, the track runs east.
  const TrackSample east = model.SampleAt(100.0 + 25.0 * std::numbers::pi + 50.0);
  EXPECT_NEAR(east.heading, std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(east.centre.x, 100.0, 1e-6);
  // The surface beside the centre line: banking lifts the left edge.
  TrackSample banked = start;
  banked.banking = 10.0 * kDegrees;
  EXPECT_NEAR(TrackModel::SurfaceHeight(banked, -5.0), 5.0 * std::tan(banked.banking), 1e-12);
  // The road is 5 m wide on each side, so the tilt stops there: at 9 m to the right the surface is
  // as low as at 5 m.
  EXPECT_NEAR(TrackModel::SurfaceHeight(banked, 9.0), -5.0 * std::tan(banked.banking), 1e-12);
  EXPECT_GT(TrackModel::RoadNormal(banked).x, 0.0);  // heading +z: right is +x, the low side
}

TEST(TrackModelTest, ProfilesAreSmoothAndKeepFlatElements) {
  // Elements: rising 0->10 over 100 m, flat 10 over 50 m, falling to 0 over 100 m.
  const PeriodicProfile profile({0.0, 10.0, 10.0}, {100.0, 50.0, 100.0});
  for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_DOUBLE_EQ(profile.At(1, t), 10.0);
  double previous = profile.At(0, 0.0);
  for (int i = 1; i <= 100; ++i) {
    const double value = profile.At(0, i / 100.0);
    EXPECT_GE(value, previous);  // monotone: no overshoot past the knots
    previous = value;
  }
  // Slopes match across the joint from the falling element back to the rising one.
  const double h = 1e-6;
  // The position within an element runs from 0 to 1, so a step of h on a 100 m element is 100 h
  // metres, and dividing by that gives a slope in metres per metre.
  const double slopeIn = (profile.At(2, 1.0) - profile.At(2, 1.0 - h)) / (100.0 * h);
  const double slopeOut = (profile.At(0, h) - profile.At(0, 0.0)) / (100.0 * h);
  EXPECT_NEAR(slopeIn, slopeOut, 1e-4);
}

TEST(TrackModelTest, BrokenDescriptionsNameTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string square = SquareDescription();
  // Only the first occurrence changes, so a case breaks one element and leaves its twins whole. If
  // the square no longer held the text, replace would throw instead of testing an unchanged
  // description.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = square;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const Case cases[] = {
      {"open loop", replace("STRAIGHT=100 ELEVATION", "STRAIGHT=101 ELEVATION"), "test.trk line 10: the loop does not close"},
      {"heading off", replace("ARC=(50, 90)", "ARC=(50, 91.5)"), "test.trk line 10: the loop does not close"},
      {"zero width", replace("WIDTH=(5, 5)", "WIDTH=(0, 5)"), "test.trk line 3: widths must be above 0"},
      {"folding verge", replace("GRASS=(8, 8)", "GRASS=(8, 60)"), "test.trk line 4: edges cross"},
      {"figure of eight",
       "START=(0, 0) HEADING=0\n"
       "ARC=(50, 180) ELEVATION=0 BANK=0 WIDTH=(5, 5)\nARC=(50, 180) ELEVATION=0 BANK=0 WIDTH=(5, 5)\n"
       "ARC=(50, -180) ELEVATION=0 BANK=0 WIDTH=(5, 5)\nARC=(50, -180) ELEVATION=0 BANK=0 WIDTH=(5, 5)\n"
       "GRASS=(8, 8)\nSECTORS=(100, 200)\nGRID=(8, 3)\n",
       "test.trk line 5: edges cross"},
      {"sector beyond the lap", replace("SECTORS=(200, 400)", "SECTORS=(200, 800)"),
       "test.trk line 13: a sector ends beyond the lap"},
      {"pit lane beyond the lap", square + "PITSIDE=LEFT\nPITLANE=(700, 900, 15, 6)\n",
       "test.trk line 16: the pit lane lies beyond the lap"},
      {"pit lane on the road", square + "PITSIDE=LEFT\nPITLANE=(650, 100, 6, 6)\n",
       "test.trk line 16: the pit lane's offset puts it on the road"},
      {"unknown key", replace("GRID=(8, 3)", "GRIP=(8, 3)"), "test.trk line 14: unknown key GRIP"},
      {"element without elevation", replace("ELEVATION=0 BANK=0 WIDTH=(5, 5)\nARC", "BANK=0 WIDTH=(5, 5)\nARC"),
       "test.trk line 3: element needs ELEVATION"},
      {"wall beyond the grass", replace("WALL=(6, 6)", "WALL=(6, 9)"), "test.trk line 12: a WALL may not stand"},
      {"no sectors", replace("SECTORS=(200, 400)\n", ""), "test.trk: no SECTORS line"},
      {"gravel out to the wall", square + "GRAVELLEFT=(10, 50, 5)\n",
       "test.trk line 15: a gravel run-off must end within the GRASS and before the WALL"},
      {"gravel without a width", square + "GRAVELRIGHT=(10, 50, 0)\n", "test.trk line 15: GRAVELRIGHT needs"},
      {"gravel beyond the lap", square + "GRAVELRIGHT=(10, 900, 2)\n",
       "test.trk line 15: a gravel run-off lies beyond the lap"},
      {"sound of an unknown kind", square + "SOUND=(3, 10, 20)\n", "test.trk line 15: SOUND needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackModel model;
    std::string error;
    EXPECT_FALSE(BuildFrom(c.text, model, error));
    // Searching backwards from position 0 can only match at the very start, so the message must
    // begin with the expected text but may go on after it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(TrackModelTest, ReaderTakesFilesWithCarriageReturns) {
  TempFolder folder;
  std::string text = SquareDescription("KERBWIDTH=1\nKERBLEFT=(700, 20)\n");
  // Each insertion moves the line feed to the next position, so the search resumes two characters
  // on. Resuming one on would find the same line feed again without end.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, 1, '\r');
  WriteWholeFile(folder / "crlf.trk", text);
  TrackDescription description;
  std::string error;
  ASSERT_TRUE(ReadTrackDescription(folder / "crlf.trk", description, error)) << error;
  TrackModel model;
  ASSERT_TRUE(model.Build(description, error)) << error;
  // The kerb runs over the line on the left only.
  EXPECT_DOUBLE_EQ(model.Samples().front().kerb[0], 6.0);
  // The right side has no kerb, so its kerb edge falls together with the road edge.
  EXPECT_DOUBLE_EQ(model.Samples().front().kerb[1], 5.0);
  EXPECT_DOUBLE_EQ(model.SampleAt(300).kerb[0], 5.0);
  EXPECT_FALSE(ReadTrackDescription(folder / "missing.trk", description, error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

}  // namespace
