// The groove: its cross-sections over ground with gaps, and the two strips
// laid once around the path into the surface effects.
#include <gtest/gtest.h>

#include <cmath>

#include <array>
#include <vector>

#include "kinematiccar.h"
#include "stadiumdatabase.h"
#include "world/terrain/surfacestrips.h"

namespace {

// Keeps the strips it is given by kind, as the surface effects lay them.
class RecordedStrips final : public SurfaceStrips {
 public:
  void ClearStrips(std::int32_t kind) override { Strips(kind).clear(); }
  void AddStripSegment(std::int32_t kind, const StripSegment& segment) override { Strips(kind).push_back(segment); }
  // The kind is the index. at() throws for a kind outside 0 to 15, so a bad one fails the test
  // instead of reaching past the array.
  std::vector<StripSegment>& Strips(std::int32_t kind) { return kinds_.at(static_cast<std::size_t>(kind)); }

 private:
  std::array<std::vector<StripSegment>, 16> kinds_;
};

// Ground at height 0.5 between two x values, nowhere else.
class BandGround final : public AIGround {
 public:
  BandGround(float lo, float hi) : lo_(lo), hi_(hi) {}
  bool Find(GroundQuery& query) override {
    // Both ends of the band count as ground. A miss returns before the query is written, so the
    // height stays as the caller left it; a hit sets the height alone.
    if (query.point.x < lo_ || query.point.x > hi_) return false;
    query.height = 0.5f;
    return true;
  }

 private:
  float lo_, hi_;
};

TEST(Groove, SectionsNarrowOverGapsAndStopAtWidthZero) {
  struct Case {
    const char* name;
    float groundLo, groundHi;
    float width;
    int mode;
    float centreX, halfX, fadeStart, fadeEnd;
  };
  // The dry section starts with centre 0.5 and half width 2.25, its edges at -1.75 and 2.75. With
  // ground only from x = -1 on, the left edge moves in to -1: centre (-1 + 2.75) / 2 = 0.875, half
  // width 1.875. Of the 4.5 m, 3.75 m remain, so the fade starts at 1 - 3.75 / 4.5, about 0.167,
  // instead of 0.
  const Case cases[] = {
      {"all ground", -10.0f, 10.0f, 4.5f, 0, 0.5f, 2.25f, 0.0f, 1.0f},
      {"gap on the left", -1.0f, 10.0f, 4.5f, 0, 0.875f, 1.875f, 1.0f - 3.75f / 4.5f, 1.0f},
      {"gap on the right", -10.0f, 1.0f, 4.5f, 0, -0.375f, 1.375f, 0.0f, 2.75f / 4.5f},
      {"wet line", -10.0f, 10.0f, 4.5f, 1, -1.0f, 2.0f, 0.0f, 1.0f},
      {"dry without shift", -10.0f, 10.0f, 4.5f, 2, 0.0f, 2.25f, 0.0f, 1.0f},
      {"no width", -10.0f, 10.0f, 0.0f, 0, 0.5f, 0.0f, 0.0f, 1.0f},
      // No ground but a sliver under the centre: the edges never find any.
      {"ground only at the centre", 0.49f, 0.51f, 4.4f, 0, NAN, 0.0f, NAN, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandGround ground(c.groundLo, c.groundHi);
    LinkRegistration<AIGround> link{ground};
    AIDatabase db;
    // Modes 0 and 2 use this width, mode 1 the wet one. The centre changes too: grooveLat for mode
    // 0, lineLatWet for mode 1, and 0 for mode 2.
    db.GrooveWidth = c.width;
    db.GrooveWidthWet = 4.0f;
    Waypoint w;
    w.perp = {1.0f, 0.0f, 0.0f};
    w.grooveLat = 0.5f;
    w.lineLatWet = -1.0f;
    StripSection section;
    db.GrooveSection(w, section, c.mode);
    EXPECT_NEAR(section.half.x, c.halfX, 1e-5f);
    // NAN in the table marks a value that the case leaves open.
    if (!std::isnan(c.centreX)) {
      EXPECT_NEAR(section.centre.x, c.centreX, 1e-5f);
    }
    if (!std::isnan(c.fadeStart)) {
      EXPECT_NEAR(section.fadeStart, c.fadeStart, 1e-5f);
    }
    if (!std::isnan(c.fadeEnd)) {
      EXPECT_NEAR(section.fadeEnd, c.fadeEnd, 1e-5f);
    }
    // This holds for the open cases too: a section that has shrunk to nothing must still have a
    // finite centre.
    EXPECT_TRUE(std::isfinite(section.centre.x) && std::isfinite(section.centre.y));
    if (c.width > 0.0f) {
      EXPECT_NEAR(section.centre.y, 0.5f + db.overlayHeight, 1e-5f);
    }
  }
}

TEST(Groove, StripsGoOnceAroundAClosedPathWithTheirOpacity) {
  StadiumDatabase track;
  AIDatabase& db = track.db;
  RecordedStrips effects;
  LinkRegistration<SurfaceStrips> stripsLink{effects};
  std::int32_t loop = 0;
  // A closed path has as many segments as waypoints, because the last one leads back to the first.
  // Pit and other branches get no strip, so they are not counted.
  for (const Waypoint& w : db.waypoints) loop += w.branchId == 0 ? 1 : 0;
  db.waypoints[0].grooveAlpha = 0.0f;
  db.waypoints[1].grooveAlpha = 1.0f;
  db.waypoints[2].grooveAlpha = 0.5f;
  db.waypoints[3].grooveAlpha = 0.0f;

  db.BuildGroove(1, 0);
  // These references stay bound to the recorder's own vectors, so after each later BuildGroove or
  // ClearStrips they show the new content without being fetched again.
  const auto& dry = effects.Strips(SurfaceStrips::kDryGroove);
  const auto& wet = effects.Strips(SurfaceStrips::kWetGroove);
  ASSERT_EQ(static_cast<std::int32_t>(dry.size()), loop);
  ASSERT_EQ(static_cast<std::int32_t>(wet.size()), loop);
  struct Case {
    std::size_t segment;
    std::uint32_t from, to;
  };
  // Segment k runs from waypoint k to k + 1, and the opacity is the top byte of the colour.
  // Opacity 1 gives 0xFE, not 0xFF, and 0.5 gives 0x7F. Each segment must start with the colour
  // its predecessor ended with, or the strip would show a step.
  for (const Case c : {Case{0, 0x00FFFFFFu, 0xFEFFFFFFu}, Case{1, 0xFEFFFFFFu, 0x7FFFFFFFu},
                       Case{2, 0x7FFFFFFFu, 0x00FFFFFFu}}) {
    SCOPED_TRACE(c.segment);
    EXPECT_EQ(dry[c.segment].from.colour, c.from);
    EXPECT_EQ(dry[c.segment].to.colour, c.to);
    EXPECT_EQ(wet[c.segment].to.colour, 0x00FFFFFFu);
  }
  // The chain closes on itself.
  EXPECT_EQ(dry.back().to.centre, dry.front().from.centre);

  // Laid again, the strips replace the old ones; switched off, nothing.
  db.BuildGroove(1, 0);
  EXPECT_EQ(static_cast<std::int32_t>(dry.size()), loop);
  // Emptied by hand first, so that an empty strip afterwards proves that the switched-off groove
  // added nothing.
  effects.ClearStrips(SurfaceStrips::kDryGroove);
  db.grooveOn = false;
  db.BuildGroove(1, 0);
  EXPECT_TRUE(dry.empty());
}

TEST(Groove, AnOpenPathGetsNoStrips) {
  DatabaseFromText file(FileOf(StraightPath(30, 10.0f, false)));
  // A path that failed to read could also end up without strips, so the read is checked before the
  // empty result can count.
  ASSERT_TRUE(file.read);
  file.db.Restart();
  RecordedStrips effects;
  LinkRegistration<SurfaceStrips> stripsLink{effects};
  file.db.BuildGroove(1, 0);
  EXPECT_TRUE(effects.Strips(SurfaceStrips::kDryGroove).empty());
  EXPECT_TRUE(effects.Strips(SurfaceStrips::kWetGroove).empty());
}

}  // namespace
