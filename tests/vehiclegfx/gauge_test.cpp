// The cockpit's needle gauges on the null device: dials found among the
// loaded textures, needles turned to their values (read from the needle
// quads' corners), ranges that show nothing, the peak needle and the
// relative tachometer.
#include "vehiclegfx/gauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/polygons/polygonops.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/polygon.h"
#include "foundation/engine/texture.h"
#include "foundation/enginestatefixture.h"
#include "vehiclegfx/cockpit.h"
#include "vehiclegfx/cockpitinfo.h"

namespace {

// One rad/s is 60 / (2 pi) = 9.5493 rpm, so 1000 rpm becomes about 104.72 rad/s.
constexpr float kRadiansPerSecondAtRpm = 1.0f / 9.549296585513721f;

// Each texture in `made` carries a reference owned by the test, separate from those the cockpit's
// gauges take. Dials and needles have to be loaded before Build, because setting up the gauges
// looks for dials among the loaded textures.
class GaugeTest : public EngineStateTest {
 protected:
  void TearDown() override {
    // The gauges let go of their polygons and texture references first, then the test drops its
    // own. The engine-wide lists are emptied after that, while the base fixture's state still
    // stands.
    cockpit.ReleaseGauges();
    for (Texture* texture : made) ReleaseTexture(texture);
    DestroyAllPolygons();
    ReleaseAllTextures();
    EngineStateTest::TearDown();
  }

  // A texture as the cockpit mesh (or a needle file) would have loaded it.
  Texture* Loaded(const char* name, std::int32_t width, std::int32_t height) {
    Texture* texture = nullptr;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(CreateTexture(&texture, name, width, height, 8, 1, Surface::kSystemTexture, 0), 0) << LastErrorText();
    made.push_back(texture);
    return texture;
  }

  // The cockpit built from the information file's text.
  void Build(const std::string& text) {
    MakeFile("cockpit.ini", text);
    // A failed read leaves only this helper, not the calling test, and the gauges are then not set
    // up.
    ASSERT_TRUE(info.Read("cockpit.ini"));
    cockpit.SetupGauges(info);
  }

  static GaugeReadings AtRpm(float rpm) {
    GaugeReadings readings;
    // Readings are in rad/s, while the tests and the dial ranges are in rpm. The other readings
    // keep their defaults.
    readings.engineSpeed = rpm * kRadiansPerSecondAtRpm;
    return readings;
  }

  // Where the top of a needle's picture points, in degrees counter-clockwise
  // from the right (0..360), from its quad's corners about the pivot.
  static double PointsAt(const Gauge& gauge, Polygon* polygon) {
    ScreenVertex corners[4];
    for (int n = 0; n < 4; ++n) GetScreenVertex(*polygon, n, &corners[n]);
    // Corners 0 and 3 are the top left and top right of the picture, so their midpoint is the
    // needle's tip, taken here relative to the pivot.
    const double dx = (corners[0].x + corners[3].x) / 2.0 - gauge.needleX;
    const double dy = (corners[0].y + corners[3].y) / 2.0 - gauge.needleY;
    // Screen y grows downwards, so dy is negated to make angles grow counter-clockwise.
    const double degrees = std::atan2(-dy, dx) * 180.0 / 3.14159265358979;
    // atan2 gives -180 to 180, so a needle at -30 is reported as 330.
    return degrees < 0.0 ? degrees + 360.0 : degrees;
  }

  Gauge& Tachometer() { return cockpit.gauges[CockpitInfo::kTachometer]; }

  std::vector<Texture*> made;
  CockpitInfo info;
  Cockpit cockpit;
};

// The dial and needle names shared by most tests; each test appends its own lines, so the text
// ends with a newline.
constexpr const char* kTachometerDial =
    "TachometerBackground=\"dial.tga\"\nTachometerNeedleMap=\"needle.tga\"\n";

TEST_F(GaugeTest, NeedlesPointWhereTheirValuesFallInTheRange) {
  Loaded("dial.tga", 256, 256);
  Loaded("needle.tga", 8, 256);
  struct Case {
    const char* name;
    const char* range;
    bool clockwise;
    float rpm;
    double angle;  // the angle's value; the needle points there modulo 360
  };
  // Clockwise from 302 to 85 spans 217 degrees, so 4000 of 8000 gives 302 - 108.5 = 193.5.
  // Counter-clockwise from 330 to 210 spans 240 and ends at 570, which is not wrapped. Clockwise
  // from 210 to 330 also spans 240, so half-way is 90. Values below the start are not clamped:
  // -800 lies a tenth of the span before 302, at 323.7.
  const Case cases[] = {
      {"half-way clockwise from 302 to 85", "(0,8000,302,85)", true, 4000, 193.5},
      {"counter-clockwise up from 210 to 330", "(0,8000,210,330)", false, 8000, 330},
      {"counter-clockwise from 330 round to 210", "(0,8000,330,210)", false, 8000, 570},
      {"clockwise from 210 the long way to 330", "(0,8000,210,330)", true, 4000, 90},
      {"a range that starts above zero", "(2000,6000,302,85)", true, 3000, 302 - 0.25 * 217},
      {"below the range's start", "(0,8000,302,85)", true, -800, 302 + 0.1 * 217},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(std::string(kTachometerDial) + "TachometerRange=" + c.range +
          "\nTachometerClockwise=" + (c.clockwise ? "1" : "0") + "\n");
    ASSERT_NE(cockpit.gaugeTargets[CockpitInfo::kTachometer], nullptr);
    cockpit.UpdateGauge(CockpitInfo::kTachometer, Tachometer(), cockpit.gaugeTargets[CockpitInfo::kTachometer],
                        AtRpm(c.rpm));
    // AngleAt takes the value already multiplied by the scale and returns the unwrapped angle,
    // such as 570.
    EXPECT_NEAR(Tachometer().AngleAt(Tachometer().value * Tachometer().scale), c.angle, 1e-3);
    ASSERT_NE(Tachometer().needlePolygon, nullptr);
    // The quad only shows a direction, so 570 is compared as 210. The tolerance is wider than for
    // the computed angle above because this one is measured from the corners.
    EXPECT_NEAR(PointsAt(Tachometer(), Tachometer().needlePolygon), std::fmod(c.angle, 360.0), 0.5);
    // The next case builds its gauges in the same cockpit, so this case's polygons and references
    // must be gone first.
    cockpit.ReleaseGauges();
  }
}

TEST_F(GaugeTest, TheNeedleTurnsAboutThePivotAtTheDialsFractions) {
  Loaded("dial.tga", 128, 64);
  Loaded("needle.tga", 16, 64);
  // Pointing at 90 degrees from the range's start, the picture stands
  // upright.
  Build(std::string(kTachometerDial) +
        "TachometerCenter=(0.25,0.75)\nTachometerNeedle=(0.5,1.0)\nTachometerRange=(0,8000,90,0)\n");
  const Gauge& gauge = Tachometer();
  // The centre is a fraction of the 128 x 64 dial: 0.25 x 128 = 32 and 0.75 x 64 = 48.
  EXPECT_EQ(gauge.needleX, 32);
  EXPECT_EQ(gauge.needleY, 48);
  // The needle's size is a fraction of its own 16 x 64 picture, not of the dial: 0.5 x 16 = 8 and
  // 1.0 x 64 = 64.
  EXPECT_EQ(gauge.needleWidth, 8);
  EXPECT_EQ(gauge.needleHeight, 64);
  EXPECT_EQ(gauge.width, 128);
  EXPECT_EQ(gauge.height, 64);
  cockpit.UpdateGauges(AtRpm(0));
  // Its corners in order: top left, bottom left, bottom right, top right.
  ScreenVertex corners[4];
  for (int n = 0; n < 4; ++n) GetScreenVertex(*gauge.needlePolygon, n, &corners[n]);
  // The pivot is the middle of the quad: 32 - 4 = 28 and 48 - 32 = 16 here, 32 + 4 = 36 and 48 +
  // 32 = 80 at the opposite corner. The lower edge may lie beyond the dial's 64 rows.
  EXPECT_EQ(corners[0].x, 28);
  EXPECT_EQ(corners[0].y, 16);
  EXPECT_EQ(corners[2].x, 36);
  EXPECT_EQ(corners[2].y, 80);
  // Texture v grows downwards as well, so the bottom left corner has v = 1 and the top of the
  // picture stays at the needle's tip.
  EXPECT_EQ(corners[1].u, 0.0f);
  EXPECT_EQ(corners[1].v, 1.0f);
  EXPECT_EQ(corners[3].u, 1.0f);
  EXPECT_EQ(corners[3].v, 0.0f);
}

// Ranges with no width, an end at or below zero, and needles too small to
// turn show nothing; every number stays finite.
TEST_F(GaugeTest, GaugesThatCannotShowAValueAreNotDrawn) {
  Loaded("dial.tga", 64, 64);
  Loaded("needle.tga", 8, 32);
  struct Case {
    const char* name;
    const char* lines;
    bool hasNeedle;
  };
  // An unusable range still gets a needle polygon, which stays empty when updated. A needle that
  // is too small gets no polygon at all: 0.125 x 8 and 0.03125 x 32 make one pixel by one.
  const Case cases[] = {
      {"range ending at 0", "TachometerRange=(0,0,302,85)\n", true},
      {"range ending below 0", "TachometerRange=(-100,-10,302,85)\n", true},
      {"range of no width", "TachometerRange=(5000,5000,302,85)\n", true},
      {"needle of size 0", "TachometerNeedle=(0,0)\n", false},
      {"needle of one pixel", "TachometerNeedle=(0.125,0.03125)\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(std::string(kTachometerDial) + c.lines);
    EXPECT_EQ(Tachometer().needlePolygon != nullptr, c.hasNeedle);
    cockpit.UpdateGauges(AtRpm(4000));
    // A range from 5000 to 5000 would divide by zero if its width were used unchecked, and an
    // infinity or NaN would show up here.
    EXPECT_TRUE(std::isfinite(Tachometer().scale));
    EXPECT_TRUE(std::isfinite(Tachometer().value));
    if (Tachometer().needlePolygon != nullptr) {
      // The polygon exists but holds no vertices, so it has nothing to draw.
      EXPECT_EQ(Tachometer().needlePolygon->usedCount, 0);
    }
    cockpit.ReleaseGauges();
  }
}

TEST_F(GaugeTest, ThePeakNeedleStaysAtTheHighestEarlierValue) {
  Loaded("dial.tga", 256, 256);
  Loaded("needle.tga", 8, 256);
  Loaded("peak.tga", 8, 256);
  Build(std::string(kTachometerDial) + "TachometerNeedlePeakMap=\"peak.tga\"\nTachometerRange=(0,8000,302,85)\n");
  ASSERT_NE(Tachometer().peakPolygon, nullptr);
  // The order matters: 6000 is followed by lower values, so the needle ends at 5000 / 8000 = 0.625
  // of the span while the peak stays at 6000 / 8000 = 0.75.
  for (const float rpm : {2000.0f, 6000.0f, 4000.0f, 5000.0f}) cockpit.UpdateGauges(AtRpm(rpm));
  EXPECT_NEAR(PointsAt(Tachometer(), Tachometer().needlePolygon), 302 - 0.625 * 217, 0.5);
  EXPECT_NEAR(PointsAt(Tachometer(), Tachometer().peakPolygon), 302 - 0.75 * 217, 0.5);
  // After a reset the peak starts again from the value shown before.
  cockpit.ResetGaugePeaks();
  // The reset only stores the marker for "no peak"; the peak needle gets its new place in the next
  // update.
  EXPECT_EQ(Tachometer().peakValue, Gauge::kNoPeak);
  cockpit.UpdateGauges(AtRpm(1000));
  // The peak is taken from the 5000 rpm shown before this update, not from the new 1000, hence
  // 0.625 again.
  EXPECT_NEAR(PointsAt(Tachometer(), Tachometer().peakPolygon), 302 - 0.625 * 217, 0.5);
}

TEST_F(GaugeTest, ARelativeTachometerEndsAtTheRevLimit) {
  Loaded("dial.tga", 256, 256);
  Loaded("needle.tga", 8, 256);
  for (const bool relative : {true, false}) {
    SCOPED_TRACE(relative ? "relative" : "fixed");
    Build(std::string(kTachometerDial) + "RelativeTachometer=" + (relative ? "1" : "0") + "\n");
    // Called in both passes, but only the relative tachometer takes 8000 as its end, which puts
    // 4000 rpm half-way at 193.5. The fixed one keeps its default end of 10000, so 4000 rpm is 0.4
    // of the span, at 215.2.
    cockpit.SetTachometerMax(8000);
    cockpit.UpdateGauges(AtRpm(4000));
    EXPECT_NEAR(PointsAt(Tachometer(), Tachometer().needlePolygon), relative ? 193.5 : 302 - 0.4 * 217, 0.5);
    cockpit.ReleaseGauges();
  }
}

TEST_F(GaugeTest, DialsAreFoundByNameThenByTheirFallbacks) {
  Loaded("needle_01.tga", 8, 32);
  Loaded("TACH_COCKPIT.TGA", 32, 32);
  Loaded("FUEL_COCKPIT.TGA", 16, 16);
  Loaded("WATERTEMP_COCKPIT.TGA", 64, 64);
  Build("");
  const auto& targets = cockpit.gaugeTargets;
  EXPECT_EQ(targets[CockpitInfo::kSpeedometer], nullptr);
  ASSERT_NE(targets[CockpitInfo::kTachometer], nullptr);
  EXPECT_STREQ(targets[CockpitInfo::kTachometer]->textureName, "TACH_COCKPIT.TGA");
  ASSERT_NE(targets[CockpitInfo::kFuelPressure], nullptr);
  // The fuel pressure gauge takes the dial named only for fuel, while the oil temperature gauge
  // does not borrow the water temperature's dial.
  EXPECT_STREQ(targets[CockpitInfo::kFuelPressure]->textureName, "FUEL_COCKPIT.TGA");
  EXPECT_NE(targets[CockpitInfo::kWaterTemp], nullptr);
  EXPECT_EQ(targets[CockpitInfo::kOilTemp], nullptr);
  // A gauge without a dial stays empty; the others share the dial texture.
  EXPECT_EQ(cockpit.gauges[CockpitInfo::kSpeedometer].needlePolygon, nullptr);
  EXPECT_EQ(cockpit.gauges[CockpitInfo::kWaterTemp].backgroundTexture, targets[CockpitInfo::kWaterTemp]);
  // One reference belongs to the test and one to the gauge, which shares the texture instead of
  // copying it.
  EXPECT_EQ(targets[CockpitInfo::kWaterTemp]->refCount, 2);
  cockpit.UpdateGauges(GaugeReadings{});
  const std::int32_t polygons = PolygonListCount();
  EXPECT_EQ(polygons, 3 * 2);  // a dial and a needle for each of the three
  cockpit.ReleaseGauges();
  EXPECT_EQ(PolygonListCount(), 0);
  // made[3] is the water temperature dial, the fourth texture loaded. Only the test's reference is
  // left, so TearDown can release it once.
  EXPECT_EQ(made[3]->refCount, 1);
  EXPECT_EQ(cockpit.gaugeTargets[CockpitInfo::kWaterTemp], nullptr);
}

TEST(GaugeValueTest, ReadingsInTheGaugesUnits) {
  GaugeReadings readings;
  readings.speed = 10.0f;
  readings.engineSpeed = 100.0f;
  readings.waterTemperature = 373.16f;
  readings.oilTemperature = 273.16f;
  readings.oilPressure = 100.0f;
  readings.fuelPressure = 400.0f;
  readings.fuelFraction = 0.3f;
  struct Case {
    std::int32_t kind;
    float value;
  };
  // Speed turns from m/s into km/h (10 x 3.6 = 36) and pressure from kPa into psi (100 x 0.145038
  // = 14.504). Temperatures go from kelvin to Fahrenheit with 273.16 as the offset: 373.16 is 100
  // Celsius, or 212. An offset of 273.15 would miss by 0.018, more than the tolerance.
  for (const Case& c : {Case{CockpitInfo::kSpeedometer, 36.0f}, Case{CockpitInfo::kTachometer, 954.9297f},
                        Case{CockpitInfo::kWaterTemp, 212.0f}, Case{CockpitInfo::kOilTemp, 32.0f},
                        Case{CockpitInfo::kOilPressure, 14.503774f}, Case{CockpitInfo::kFuelPressure, 58.015096f},
                        Case{CockpitInfo::kFuelLevel, 0.5f}}) {
    EXPECT_NEAR(Cockpit::GaugeValue(c.kind, readings), c.value, 1e-3f) << c.kind;
  }
  // Only the player's own car shows its real fuel fraction of 0.3; for other viewed cars the gauge
  // stands at 0.5, as in the table above.
  readings.viewedIsPlayer = true;
  EXPECT_FLOAT_EQ(Cockpit::GaugeValue(CockpitInfo::kFuelLevel, readings), 0.3f);
}

}  // namespace
