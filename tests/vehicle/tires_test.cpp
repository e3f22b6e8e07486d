/*
 * Runs tyre data from text to numbers: a test writes a small brand file, loads it into a TireBrand
 * or through the TireManager, and compares the curves, compounds and wheel parameters with values
 * worked out by hand. Bad content mostly does not fail the load; it leaves a trace message, which
 * the fixture collects and the tests look up after the call that causes it. The slip curve, spring
 * rate, load cubic and peak slip tests need no file and feed the maths directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/base/link.h"
#include "vehicle/tyres/loadcubic.h"
#include "vehicle/tyres/loadcubicf.h"
#include "vehicle/tyres/peakslipcurve.h"
#include "vehicle/tyres/peakslipline.h"
#include "vehicle/tyres/tirebrand.h"
#include "vehicle/tyres/tiremanager.h"
#include "vehiclefixture.h"

namespace {

using Wheel = TireWheelParams;

// One slip curve section with the given data line.
std::string CurveText(const std::string& name, const std::string& data, const std::string& step = "0.01") {
  // The blank line at the end matters: it closes the data list. Without it the next section header
  // is read as a data point, as HeaderAfterCurveDataIsMiscounted shows.
  return "[SLIPCURVE]\nName=\"" + name + "\"\nStep=" + step + "\nDropoffFunction=1.0\nData:\n" + data + "\n\n";
}

// Leaves gaps on purpose: only the front left wheel gets a radius and softness, only the rear pair
// gets grip, curve, camber and wear, and the front right wheel is never named, so it shows the
// defaults.
const char* kCompound =
    "[COMPOUND]\n"
    "Name=\"Soft\"\n"
    "WetWeather=0\n"
    "FRONTLEFT:\n"
    "Radius=0.33 // front left only\n"
    "Softness=0.9\n"
    "REAR:\n"
    "DryLatLong=(1.5,1.6)\n"
    "LatCurve=Lat\n"
    "CamberLatLong=(30,0.2,0.1)\n"
    "WearGrip=(0.9,0.8,0.7,0.6,0.5,0.4,0.3,0.2)\n"
    "\n";

class TireFileTest : public VehicleFixture {};

TEST(TireSlipCurveTest, PeakAndEvaluation) {
  struct Case {
    std::vector<double> points;
    double peakPosition;
    double peakBeforeScaling;
    double value;  // at half the peak slip
  };
  // The first curve is even around its top, so the peak sits on data point 2 and half the peak
  // slip lands on point 1, which reads 0.6. In the second the right neighbour, 0.8, is higher than
  // the left, 0.5, which pulls the peak to 2.0909 and lifts it above the largest data point. A
  // value of -1 means that half the peak is not checked.
  const Case cases[] = {
      {{0.0, 0.6, 1.0, 0.6}, 2.0, 1.0, 0.6},
      {{0.0, 0.5, 1.0, 0.8}, 2.0909, 1.00661, -1.0},
  };
  for (const Case& c : cases) {
    TireSlipCurve curve;
    curve.Build(c.points);
    ASSERT_TRUE(curve.IsUsable());
    EXPECT_NEAR(curve.peakPosition, c.peakPosition, 1e-4);
    // Scaled by the peak: the last point reads y / peak.
    EXPECT_NEAR(c.points.back() / curve.segments.back()[3], c.peakBeforeScaling, 1e-5);
    // Slip is measured against the peak slip, so a slip equal to it reads 1 whatever the data
    // were.
    EXPECT_NEAR(curve.Evaluate(0.1, 0.1), 1.0, 1e-9);
    if (c.value >= 0.0) {
      EXPECT_NEAR(curve.Evaluate(0.1, 0.05), c.value, 1e-9);
    }
  }
}

// With a peak slip of 0.1 and the peak at position 2, a slip of 10 asks for position 200 while the
// data end at 3. Such positions hold the last value, whereas a slip that is not finite gives 0.
TEST(TireSlipCurveTest, PositionsPastTheDataAndBadInputsStayBounded) {
  TireSlipCurve curve;
  curve.Build({0.0, 0.6, 1.0, 0.6});
  const double last = curve.segments.back()[3];
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.1, 10.0), last);   // past the data: the last value
  EXPECT_DOUBLE_EQ(curve.Evaluate(0.1, -0.05), last);  // a negative position too
  for (const double slip : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(curve.Evaluate(0.1, slip), 0.0);
  }
  EXPECT_EQ(curve.Evaluate(0.0, 0.0), 0.0);  // a peak slip of 0 gives no position

  // A curve that never rises above zero has no peak to scale by, so it is marked unusable and
  // reads 0 everywhere it is asked.
  for (const std::vector<double>& points : {std::vector<double>{0.0, 0.0, 0.0}, std::vector<double>{0.0, -0.2, -0.5}}) {
    TireSlipCurve flat;
    flat.Build(points);
    EXPECT_FALSE(flat.IsUsable());
    EXPECT_EQ(flat.Evaluate(0.1, 0.05), 0.0);
  }
}

TEST_F(TireFileTest, CurveChecksTraceTheirMessages) {
  struct Case {
    std::string section;
    std::string message;
  };
  // Each text breaks one rule and should trace one message. The curve's name appears as written,
  // but the unexpected point "x" comes back in capitals.
  const Case cases[] = {
      {CurveText("Lat", "0.0 0.5 1.0", "0"), "Tire slip curve step must be positive for curve \"Lat\""},
      {CurveText("Lat", "0.0,0.5"), "Need at least 3 data points found for tire slip curve \"Lat\""},
      {CurveText("Lat", "0.1 0.5 1.0"), "First data point must be zero in tire slip curve \"Lat\""},
      {CurveText("Lat", "0.0 x 0.5 1.0"), "Skipping unexpected data point \"X\" in tire slip curve \"Lat\""},
      {CurveText("Lat", "0.0 0.0 0.0"), "Tire slip curve \"Lat\" never rises above zero; it evaluates to 0"},
  };
  for (const Case& c : cases) {
    const std::string path = Write("Checks.tbc", c.section + kCompound);
    TireBrand brand;
    // A faulty curve is reported, not refused: the load succeeds and the curve stays in the brand,
    // where a name in other letter case still finds it.
    ASSERT_TRUE(brand.Load(path.c_str()));
    ASSERT_EQ(brand.curves.size(), 1u);
    EXPECT_TRUE(Traced(c.message)) << c.message;
    EXPECT_EQ(brand.FindCurve("lat"), &brand.curves[0]);
  }
}

TEST_F(TireFileTest, CompoundGroupsFillTheirWheels) {
  const std::string path = Write("Groups.tbc", CurveText("Lat", "0 0.6 1.0 0.6") + kCompound);
  TireBrand brand;
  ASSERT_TRUE(brand.Load(path.c_str()));
  // The brand takes its name from the file, without folder or extension and in capitals, not from
  // the text inside.
  EXPECT_EQ(brand.name, "GROUPS");
  EXPECT_NE(brand.checksum, -1);
  const TireCompound* compound = brand.GetCompound(0);
  ASSERT_NE(compound, nullptr);
  EXPECT_EQ(compound->name, "Soft");
  const Wheel defaults;
  const Wheel& frontLeft = compound->wheels[TireCompound::kFrontLeft];
  const Wheel& frontRight = compound->wheels[TireCompound::kFrontRight];
  EXPECT_DOUBLE_EQ(frontLeft[Wheel::kRadius], 0.33);
  EXPECT_DOUBLE_EQ(frontLeft[Wheel::kSoftness], 0.9);
  EXPECT_EQ(frontRight.values, defaults.values);
  for (const int rear : {TireCompound::kRearLeft, TireCompound::kRearRight}) {
    const Wheel& wheel = compound->wheels[static_cast<std::size_t>(rear)];
    EXPECT_DOUBLE_EQ(wheel[Wheel::kDryLatLong + 1], 1.6);
    EXPECT_DOUBLE_EQ(wheel[Wheel::kRadius], defaults[Wheel::kRadius]);
    EXPECT_STREQ(wheel.LatCurve, "LAT");
    // The file gives camber in degrees and the wheel keeps radians: 30 degrees is 0.5236.
    EXPECT_NEAR(wheel[Wheel::kCamberLatLong], 0.5235987755982988, 1e-12);
    // Eight numbers in the file fill sixteen entries. They land on the even ones, and each odd
    // entry is the mean of its neighbours, with 1 standing before the first: (1 + 0.9) / 2 = 0.95,
    // then (0.9 + 0.8) / 2 = 0.85.
    EXPECT_DOUBLE_EQ(wheel[Wheel::kWearGrip], 0.95);       // entry 1: between 1 and entry 2
    EXPECT_DOUBLE_EQ(wheel[Wheel::kWearGrip + 1], 0.9);    // entry 2
    EXPECT_DOUBLE_EQ(wheel[Wheel::kWearGrip + 2], 0.85);   // entry 3
    EXPECT_DOUBLE_EQ(wheel[Wheel::kWearGrip + 15], 0.2);   // entry 16
  }
  // The mean runs over two grips on each of four wheels. The fronts keep the default 1.3 and the
  // rears have 1.5 and 1.6, so it is 11.4 / 8 = 1.425.
  EXPECT_FLOAT_EQ(compound->meanDryGrip, (1.3f * 4 + 1.5f * 2 + 1.6f * 2) / 8);
  EXPECT_EQ(brand.GetCompound(1), nullptr);
  EXPECT_TRUE(Traced("Tire brand doesn't have compound index 1"));
  EXPECT_EQ(brand.FindCurve("Long"), nullptr);
  EXPECT_TRUE(Traced("Tire brand doesn't have curve name Long"));
}

TEST_F(TireFileTest, SoftnessGivesTheIndex) {
  struct Case {
    std::string softness;
    std::int32_t index;
  };
  // The index falls as softness rises and stays within limits: 0.5 gives 15, 0.61 gives 13, 0.9
  // gives 9 and 2 gives 7. A softness of 0 gives 15 as well.
  for (const Case& c : {Case{"0.9", 9}, Case{"0", 15}, Case{"2", 7}, Case{"0.5", 15}, Case{"0.61", 13}}) {
    const std::string path = Write("Soft.tbc", "[COMPOUND]\nALL:\nSoftness=" + c.softness + "\n");
    TireBrand brand;
    brand.Load(path.c_str());
    ASSERT_EQ(brand.CompoundCount(), 1);
    EXPECT_EQ(brand.compounds[0].softnessIndex, c.index) << c.softness;
  }
}

// The sections are counted before they are read. The count finds the compound, but the curve's
// data list, with no blank line to end it, takes the header as a point, so a compound slot exists
// that nothing fills.
TEST_F(TireFileTest, HeaderAfterCurveDataIsMiscounted) {
  const std::string text = "[SLIPCURVE]\nName=\"Lat\"\nData:\n0 0.6 1.0 0.6\n" + std::string(kCompound);
  const std::string path = Write("Broken.tbc", text);
  TireBrand brand;
  brand.Load(path.c_str());
  EXPECT_TRUE(Traced("Skipping unexpected data point \"[COMPOUND]\" in tire slip curve \"Lat\""));
  EXPECT_TRUE(Traced("Bad syntax in file " + path + " caused miscount"));
  ASSERT_EQ(brand.CompoundCount(), 1);
  EXPECT_EQ(brand.compounds[0].name, "");  // counted, never read
  EXPECT_TRUE(brand.curves[0].IsUsable());
}

// Only a file that cannot be opened makes Load fail. One without any compound loads and merely
// leaves a message.
TEST_F(TireFileTest, MissingFileAndEmptyBrand) {
  TireBrand brand;
  EXPECT_FALSE(brand.Load((config.VehiclesDir + "None.tbc").c_str()));
  EXPECT_TRUE(TracedPart("Could not open "));
  const std::string path = Write("Empty.tbc", "// nothing here\n");
  EXPECT_TRUE(brand.Load(path.c_str()));
  EXPECT_TRUE(Traced("No compounds found in " + path));
}

// The search goes into subfolders and accepts the extension in capitals. Names are compared
// without regard to case, and unknown names and the index just past the end give null with a
// trace.
TEST_F(TireFileTest, ManagerFindsBrandsInSubFolders) {
  Write("Series/MixedCase.tbc", CurveText("Lat", "0 0.6 1.0 0.6") + kCompound);
  Write("Other.TBC", std::string(kCompound));
  TireManager manager;
  manager.LoadAll();
  ASSERT_EQ(manager.Count(), 2);
  const TireBrand* brand = manager.FindBrand("mixedcase");
  ASSERT_NE(brand, nullptr);
  EXPECT_EQ(brand->name, "MIXEDCASE");
  EXPECT_EQ(manager.FindBrand("Absent"), nullptr);
  EXPECT_TRUE(Traced("Non-existent tire brand \"Absent\""));
  EXPECT_EQ(manager.GetBrand(2), nullptr);
  EXPECT_TRUE(Traced("Non-existent tire brand index 2"));
  manager.Clear();
  EXPECT_EQ(manager.Count(), 0);
}

TEST(TireSpringRateTest, PressureIsCarriedToTheOptimumTemperature) {
  Wheel params;
  params.values[Wheel::kTemperatures] = 80.0;
  params.values[Wheel::kTemperatures + 1] = 80.0;
  EXPECT_DOUBLE_EQ(TireSpringRate(params, 150.0), 50000.0 + 1000.0 * 150.0);
  params.values[Wheel::kTemperatures + 1] = 20.0;
  // The gas law needs absolute values: 150 plus one atmosphere of 101.325 is 251.325, warmed from
  // 293.16 K to 353.16 K it is about 302.76, and less the atmosphere 201.44. The rate is then
  // about 251438.
  EXPECT_NEAR(TireSpringRate(params, 150.0), 50000.0 + 1000.0 * (353.16 * 251.325 / 293.16 - 101.325), 1e-6);
}

// Four conditions fix the four coefficients: value 1 and the given downward slope at no load, then
// the given value and a level slope at the end load.
TEST(LoadCubicTest, FitMeetsItsEnds) {
  LoadCubic cubic;
  ASSERT_EQ(cubic.Fit(0.00002, 0.1, 45000.0), 0);
  const double L = 45000.0;
  auto f = [&](double x) { return ((cubic.A * x + cubic.B) * x + cubic.C) * x + cubic.D; };
  auto slope = [&](double x) { return (3.0 * cubic.A * x + 2.0 * cubic.B) * x + cubic.C; };
  EXPECT_DOUBLE_EQ(f(0.0), 1.0);
  EXPECT_NEAR(slope(0.0), -0.00002, 1e-15);
  EXPECT_NEAR(f(L), 0.1, 1e-9);
  EXPECT_NEAR(slope(L), 0.0, 1e-15);
  EXPECT_EQ(cubic.loadLimit, L);

  LoadCubicF single;
  // A failed fit returns -1 but still leaves usable coefficients, with A and C at 0 and D at 1.
  EXPECT_EQ(single.Fit(0.00002, 2.0, 0.0), -1);  // an end load of 0 is singular
  EXPECT_EQ(single.A, 0.0f);
  EXPECT_EQ(single.C, 0.0f);
  EXPECT_EQ(single.D, 1.0f);
}

class PeakSlipTest : public VehicleFixture {};

TEST_F(PeakSlipTest, NonPositiveFactorIsTracedAndHeldAsZero) {
  PeakSlipCurve curve;
  curve.Set(0.1, 0.2, 30000.0);
  EXPECT_DOUBLE_EQ(curve.mean, 0.15);
  // Half of the first slip minus the second, (0.1 - 0.2) / 2, so it is negative when the second is
  // larger. The line below takes its difference the other way round, 0.3 - 0.1.
  EXPECT_DOUBLE_EQ(curve.halfDifference, -0.05);
  EXPECT_DOUBLE_EQ(curve.reciprocalLoadFactor, 1.0 / 30000.0);
  curve.Set(0.1, 0.2, 0.0);
  // A factor of 0 or less is never divided by: the curve's reciprocal and the line's slope become
  // 0.
  EXPECT_EQ(curve.reciprocalLoadFactor, 0.0);
  PeakSlipLine line;
  line.Set(0.1, 0.3, -1.0);
  EXPECT_FLOAT_EQ(line.difference, 0.2f);
  EXPECT_EQ(line.slope, 0.0f);
  EXPECT_TRUE(Traced("Tire load factor should be positive"));
}

}  // namespace
