// The chassis sections of a definition: suspension, controls, driveline
// with its gear file and gear spread, the wheels, and the anti-sway rates.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "foundation/text/textutil.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehiclefixture.h"

namespace {

// Thirteen gear pairs and three final drives: gear settings 0..12 exist.
const char* const kGearFile =
    "[GEAR_RATIOS]\nratio=(10,40)\nratio=(11,40)\nratio=(12,40)\nratio=(13,40)\nratio=(14,40)\nratio=(15,40)\n"
    "ratio=(16,40)\nratio=(17,40)\nratio=(18,40)\nratio=(19,40)\nratio=(20,40)\nratio=(21,40)\nratio=(22,40)\n\n"
    "[FINAL_DRIVE]\nratio=(10,40)\nratio=(10,35)\nratio=(10,30)\n";

// Each test writes a small definition and loads it into the definition and setup held here. Both
// keep their contents from one Load to the next within a test, so a test that needs a fresh start
// assigns new ones.
class ChassisTest : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    // Written beside Car.hdv, the folder in which a GearFile name is looked up.
    Write("Car/Gears.ini", kGearFile);
  }
  int Load(const std::string& text, int mode = VehicleDefinition::kReadDefinition) {
    const std::string path = Write("Car/Car.hdv", text);
    return definition.Load(path.c_str(), setup, nullptr, mode);
  }
  // Reads the setting of each forward gear, lowest first. The gears lie one after another from
  // kGear1, and ForwardGears sets how many are read, so this is called after a load.
  std::vector<int> GearSettings() {
    std::vector<int> settings;
    for (int gear = 0; gear < definition.ForwardGears; ++gear) {
      settings.push_back(setup.General(VehicleSetup::kGear1 + gear).Setting);
    }
    return settings;
  }

  VehicleDefinition definition;
  VehicleSetup setup;
};

TEST_F(ChassisTest, GearLinesAreSpreadOverTheForwardGears) {
  struct Case {
    const char* name;
    const char* lines;
    std::vector<int> settings;
  };
  // The given settings are spread evenly from the first gear to the last: 2 and 12 over six gears
  // step by (12 - 2) / 5 = 2, and 0, 6, 12 over five gears gain the midpoints 3 and 9. In the five
  // of five case the result is that of working down from the top gear: 7 stays, 9 drops to 6, 3
  // stays, 5 drops to 2 and 1 stays. In the last case the spread gives 20 and 40, both beyond the
  // highest choice, 12.
  const Case cases[] = {
      {"two given over six", "ForwardGears=6\nGear1Setting=2\nGear2Setting=12\n", {2, 4, 6, 8, 10, 12}},
      // The rule pass after the load then puts every gear above the one
      // below it.
      {"five of five", "ForwardGears=5\nGear1Setting=1\nGear2Setting=5\nGear3Setting=3\nGear4Setting=9\nGear5Setting=7\n",
       {1, 2, 3, 6, 7}},
      {"three given over five", "ForwardGears=5\nGear1Setting=0\nGear2Setting=6\nGear3Setting=12\n", {0, 3, 6, 9, 12}},
      {"one given spreads nothing", "ForwardGears=3\nGear1Setting=4\n", {0, 1, 2}},
      // Read before the gear file gave the count, 40 is kept; spread results
      // past the 13 choices leave their gears as they were.
      {"past the choices keeps the setting", "ForwardGears=3\nGear1Setting=0\nGear2Setting=40\n", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    definition = VehicleDefinition();
    // GearFile comes after the gear lines, so the number of choices is not yet known when the
    // settings are read.
    ASSERT_EQ(Load(std::string("[DRIVELINE]\n") + c.lines + "GearFile=Gears\n"), 0);
    EXPECT_EQ(GearSettings(), c.settings);
  }
}

TEST_F(ChassisTest, ForwardGearsMarkTheGearsPresentAndAreLimited) {
  ASSERT_EQ(Load("[DRIVELINE]\nForwardGears=4\n"), 0);
  // Looks at all seven gear entries, so gears above the fourth must be marked absent and not just
  // left alone.
  for (int gear = 0; gear < 7; ++gear) EXPECT_EQ(setup.General(VehicleSetup::kGear1 + gear).Present, gear < 4) << gear;

  ASSERT_EQ(Load("[DRIVELINE]\nForwardGears=9\n"), 0);
  EXPECT_EQ(definition.ForwardGears, 7);
  ASSERT_EQ(Load("[DRIVELINE]\nForwardGears=-2\n"), 0);
  EXPECT_EQ(definition.ForwardGears, 0);
  // The trace names the value from the file as well as the limit, while the definition holds only
  // the limited number.
  EXPECT_TRUE(Traced("ForwardGears=9 limited to 7"));
  EXPECT_TRUE(Traced("ForwardGears=-2 limited to 0"));
}

TEST_F(ChassisTest, TheGearFileGivesTheCountsAndTheDefaults) {
  // The name has no extension and differs in case from the file written in SetUp; the check below
  // ignores case too.
  ASSERT_EQ(Load("[DRIVELINE]\nGearFile=gears\nAllowFinalDriveChanges=0\nFinalDriveSetting=9\nReverseSetting=3\n"), 0);
  EXPECT_TRUE(StrIEndsWith(definition.GearFile.c_str(), "Car/Gears.ini")) << definition.GearFile;
  const GarageValue& final = setup.General(VehicleSetup::kFinalDrive);
  EXPECT_EQ(final.Count, 3);
  // Setting 9 is past the three final drives, so it becomes the last index, 2, and the default
  // follows it.
  EXPECT_EQ(final.Setting, 2);
  EXPECT_EQ(final.Default, 2);
  EXPECT_TRUE(final.Fixed);
  // Reverse chooses from the same thirteen pairs as the forward gears, so its setting of 3 is in
  // range.
  EXPECT_EQ(setup.General(VehicleSetup::kReverse).Count, 13);
  EXPECT_EQ(setup.General(VehicleSetup::kReverse).Default, 3);

  // Without companion files the name is still resolved, nothing is read.
  definition = VehicleDefinition();
  // Both objects start afresh, or the count of 3 from the first load could hide that the gear file
  // was not read.
  setup = VehicleSetup();
  ASSERT_EQ(Load("[DRIVELINE]\nGearFile=gears\n", VehicleDefinition::kReadWithoutCompanions), 0);
  EXPECT_FALSE(definition.GearFile.empty());
  EXPECT_EQ(setup.General(VehicleSetup::kFinalDrive).Count, 1);
}

TEST_F(ChassisTest, KeyLines) {
  // An empty file is enough, since the test only checks that the name resolves to it.
  Write("Car/Body.pm", "");
  ASSERT_EQ(Load("[SUSPENSION]\nPhysicalModelFile=Body\nFixInnerSuspHeight=0.2 CorrectedInnerSuspHeight+=1\n"
                 "SpringBasedAntiSway=1 AllowNoAntiSway=0 LimitFastDampers=0\nFront3rdBumpTravel=0.05\n"
                 "FrontToeInRange=(-1,0.5,5) FrontToeInSetting=3\n\n"
                 "[CONTROLS]\nUpshiftAlgorithm=(0.97,6000)\nUpshiftAlgorithm+=(0,500)\nABS4Wheel=0\n\n"
                 "[DRIVELINE]\nWheelDrive=\"front\"\nClutchTorque*=2 DiffPumpTorque*=2\n\n"
                 "[REARRIGHT]\nBumpTravel=0.1 BrakeTorque=2500\nBrakeOptimumTemp=600\n"
                 "BrakeResponseCurve=(50,450,700,1100)\nCamberRange=(-3,0.5,7) CamberSetting=2\n"),
            0);
  EXPECT_TRUE(StrIEndsWith(definition.PhysicalModelFile.c_str(), "Car/Body.pm")) << definition.PhysicalModelFile;
  EXPECT_EQ(definition.FixInnerSuspHeight, 0.2);
  EXPECT_EQ(definition.CorrectedInnerSuspHeight, -1.0);  // plain: no modifiers
  EXPECT_TRUE(setup.SpringBasedAntiSway);
  EXPECT_FALSE(setup.AllowNoAntiSway);
  EXPECT_FALSE(setup.LimitFastDampers);
  EXPECT_EQ(definition.front3rd.BumpTravel, 0.05);
  // The range is start, step and count: setting 3 of (-1,0.5,5) is -1 + 3 * 0.5 = 0.5 degrees, and
  // the value is held in radians.
  EXPECT_NEAR(setup.General(VehicleSetup::kFrontToeIn).Value(), 0.5 * std::numbers::pi / 180.0, 1e-15);
  EXPECT_EQ(definition.UpshiftAlgorithm[0], 0.97);
  // The += line adds to each member: 0.97 + 0 stays, and 6000 + 500 makes 6500 rpm, kept as about
  // 680.7 radians per second.
  EXPECT_NEAR(definition.UpshiftAlgorithm[1], 6500.0 * std::numbers::pi / 30.0, 1e-9);
  EXPECT_FALSE(definition.ABS4Wheel);
  EXPECT_EQ(definition.WheelDrive, VehicleDefinition::kFrontDrive);
  EXPECT_EQ(definition.ClutchTorque, 0.0);
  EXPECT_EQ(definition.DiffPumpTorque, 400.0);
  const WheelDefinition& wheel = definition.wheels[3];
  EXPECT_EQ(wheel.stops.BumpTravel, 0.1);
  EXPECT_EQ(wheel.BrakeTorque, 2500.0);
  // The curve gives cold, both ends of the optimum, and hot. Its line comes after
  // BrakeOptimumTemp=600, so 450 and 700 replace that single temperature.
  EXPECT_EQ(wheel.BrakeOptimumTemp, (std::array<double, 2>{450.0, 700.0}));
  EXPECT_EQ(wheel.BrakeColdTemp, 50.0);
  EXPECT_EQ(wheel.BrakeHotTemp, 1100.0);
  // A wheel without a section keeps its default. The cast is needed for an exact match, as -2e18
  // has no exact float form and the double literal would differ.
  EXPECT_EQ(definition.wheels[0].BrakeColdTemp, static_cast<double>(-2e18f));
  EXPECT_EQ(setup.Corner(3, VehicleSetup::kCamber).Setting, 2);
  // The neighbouring corner still has a single choice, so the REARRIGHT section reached wheel 3
  // alone.
  EXPECT_EQ(setup.Corner(2, VehicleSetup::kCamber).Count, 1);
}

TEST_F(ChassisTest, WheelDriveTexts) {
  struct Case {
    const char* text;
    std::int32_t drive;
  };
  for (const Case& c : {Case{"\"rear\"", 0}, Case{"four", 1}, Case{"Front", 2}, Case{"sideways", 2}}) {
    // Set to front before each load, so that the unknown text "sideways" can be seen to leave the
    // drive as it was.
    definition.WheelDrive = VehicleDefinition::kFrontDrive;
    ASSERT_EQ(Load(std::string("[DRIVELINE]\nWheelDrive=") + c.text + "\n"), 0);
    EXPECT_EQ(definition.WheelDrive, c.drive) << c.text;
  }
}

TEST_F(ChassisTest, AntiSwayRates) {
  definition.FrontAntiSwayBase = 100.0;
  definition.RearAntiSwayBase = 200.0;
  // The parameters are a factor and an exponent, and the rate is base + factor * setting ^
  // exponent. In front, setting 2 gives 100 + 3 * 2^2 = 112; at the rear, setting 4 gives 200 + 4
  // * 4^0.5 = 208.
  definition.FrontAntiSwayRateParams = {3.0, 2.0};
  definition.RearAntiSwayRateParams = {4.0, 0.5};
  EXPECT_EQ(definition.FrontAntiSwayRate(0.0), 0.0);  // taken off
  EXPECT_EQ(definition.RearAntiSwayRate(0.0), 200.0);  // the rear bar cannot be
  EXPECT_EQ(definition.FrontAntiSwayRate(2.0), 100.0 + 3.0 * 4.0);
  EXPECT_EQ(definition.RearAntiSwayRate(4.0), 200.0 + 4.0 * 2.0);
  definition.AllowNoAntiSway = false;
  // With spring-based bars the setting is itself a rate added to the base, without factor or
  // exponent: 200 + 5000 = 5200. As a bar can no longer be taken off, setting 0 in front now gives
  // the base of 100 and not 0.
  definition.SpringBasedAntiSway = true;
  EXPECT_EQ(definition.FrontAntiSwayRate(0.0), 100.0);
  EXPECT_EQ(definition.RearAntiSwayRate(5000.0), 5200.0);
}

}  // namespace
