// The garage's value texts in both unit systems, and the estimates of a car
// that cannot reach the speed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/definition/setupformat.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

using VS = VehicleSetup;

// Keeps the player's items registered for as long as a test runs. Members are destroyed in reverse
// order, so the link goes before the items it refers to.
class SetupTextsTest : public ::testing::Test {
 protected:
  PlayerFileItems items;
  LinkRegistration<PlayerFileItems> itemsLink{items};
};

// Sets a value to min + setting * step, with the same setting as its default.
void Range(GarageValue& value, double min, double step, std::int32_t count, std::int32_t setting) {
  value.Min = min;
  value.Step = step;
  value.Count = count;
  value.Setting = value.Default = setting;
}

// Each case prepares one value and compares the text it is given. Pressure is held in kPa: 172.4 /
// 6.895 is 25.0 psi, while the metric text drops the decimals. A rev limit of 900 rad/s is 900 *
// 30 / pi = 8594 rpm.
TEST_F(SetupTextsTest, ValueTexts) {
  struct Case {
    const char* name;
    int units;
    // Runs after the units are set and before the value is formatted.
    std::function<void(VehicleSetup&)> prepare;
    int group, n;  // the value formatted (kCarGroup: a car value)
    const char* text;
  };
  const Case cases[] = {
      {"pressure in psi", VS::kImperial, [](VS& s) { Range(s.Corner(0, VS::kPressure), 172.4, 1.0, 3, 0); }, 0,
       VS::kPressure, "25.0 psi"},
      {"pressure in kPa", VS::kMetric, [](VS& s) { Range(s.Corner(0, VS::kPressure), 172.4, 1.0, 3, 0); }, 0,
       VS::kPressure, "172 kPa"},
      {"a spring of nothing", VS::kMetric, [](VS& s) { Range(s.Corner(1, VS::kSpring), 0.0, 5000.0, 3, 0); }, 1,
       VS::kSpring, "Detached"},
      {"spring rubber at its first choice", VS::kMetric,
       [](VS& s) { Range(s.Corner(1, VS::kSpringRubber), 90000.0, 5000.0, 3, 0); }, 1, VS::kSpringRubber, "Detached"},
      {"fuel with its laps", VS::kMetric,
       [](VS& s) {
         // 60 litres at 0.4 laps per litre make 24 laps. Without a laps figure, as in the next
         // case, the text keeps the litres and shows N/A for the laps.
         Range(s.General(VS::kFuel), 0.0, 1.0, 101, 60);
         s.LapsPerFuel = 0.4;
       },
       VS::kCarGroup, VS::kFuel, "60L (24laps)"},
      {"fuel without a consumption", VS::kMetric, [](VS& s) { Range(s.General(VS::kFuel), 0.0, 1.0, 101, 60); },
       VS::kCarGroup, VS::kFuel, "60L (N/A)"},
      {"rear drive splits nothing", VS::kMetric, [](VS& s) { Range(s.General(VS::kRearSplit), 0.3, 0.1, 5, 2); },
       VS::kCarGroup, VS::kRearSplit, " 0.0:100.0"},
      {"four-wheel drive splits its torque", VS::kMetric,
       [](VS& s) {
         // The split is 0.3 + 2 * 0.1 = 0.5, hence 50.0:50.0. The case before has the same range
         // but leaves WheelDrive alone, and there the front share is zero whatever the setting.
         s.WheelDrive = 1;
         Range(s.General(VS::kRearSplit), 0.3, 0.1, 5, 2);
       },
       VS::kCarGroup, VS::kRearSplit, "50.0:50.0"},
      {"the sixth gear of a five-speed car", VS::kMetric, [](VS& s) { s.General(VS::kGear1 + 5).Present = false; },
       VS::kCarGroup, VS::kGear1 + 5, "N/A"},
      {"rev limit in thousands", VS::kMetric,
       [](VS& s) { Range(s.General(VS::kRevLimit), 900.0, 10.47197551196597, 3, 0); }, VS::kCarGroup, VS::kRevLimit,
       "8,594"},
      {"a pit stop not planned", VS::kMetric, [](VS&) {}, VS::kCarGroup, VS::kNumPitstopsValue + 2, "N/A"},
      {"rear weight", VS::kMetric, [](VS& s) { Range(s.General(VS::kCGRear), 0.55, 0.01, 3, 0); }, VS::kCarGroup,
       VS::kCGRear, "45.0:55.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new setup for each case, so no range or drive type carries over from the one before.
    VehicleSetup setup;
    setup.units = c.units;
    setup.unitLabels.Refresh(c.units);
    c.prepare(setup);
    // Car values and corner values have separate formatters, but both leave the text in the value
    // itself, where ValueOf finds it by group and index.
    if (c.group == VS::kCarGroup) {
      setup.FormatValue(c.n);
    } else {
      setup.FormatCornerValue(c.group, c.n);
    }
    EXPECT_STREQ(setup.ValueOf(c.group, c.n).text, c.text);
  }
}

// Temperatures are held in kelvin: 373.16 shows as 100 and 293.16 as 20 C, or 20 * 1.8 + 32 = 68
// F.
TEST_F(SetupTextsTest, ReadingsAndLongTexts) {
  VehicleSetup setup;
  setup.StoreTyreTemperature(2, 1, 373.16f);
  EXPECT_EQ(SetupFormat::TyreTemperatures(setup, 2, 1), "100");
  EXPECT_EQ(SetupFormat::Temperature(setup, 293.16), "20 C.");
  // The labels are not refreshed here, since the temperature text goes by the units directly.
  setup.units = VS::kImperial;
  EXPECT_EQ(SetupFormat::Temperature(setup, 293.16), "68 F.");
  // A text longer than the value's room is cut, never written past it.
  EXPECT_EQ(BoundedText(GarageValue::kTextSize - 1, "%s", std::string(100, 'x').c_str()).size(), 32u);
}

// The definition is never loaded, so tyres and mass are missing. The estimates must then come out
// as zero instead of dividing by nothing.
TEST_F(SetupTextsTest, ACarWithoutTyresOrMassEstimatesNothing) {
  VehicleDefinition definition;
  VehicleSetup setup;
  EXPECT_EQ(setup.EstimateAcceleration(definition, 10.0, nullptr), 0.0);
  EXPECT_EQ(setup.EstimateCornering(definition, 10.0), 0.0);
  EXPECT_EQ(setup.GearTopSpeed(definition, 0), 0.0);
  // Turns the estimates into texts. With no result the first entry reads N/A, while the second and
  // third show a zero with its unit.
  setup.ComputeEstimates(definition);
  EXPECT_EQ(setup.estimateValues[0], "N/A");
  EXPECT_EQ(setup.estimateValues[1], "0 kph");  // no speed at which it gains
  EXPECT_EQ(setup.estimateLabels[1], "EST. TOP SPEED:");
  EXPECT_EQ(setup.estimateValues[2], "0.00 g");
}

}  // namespace
