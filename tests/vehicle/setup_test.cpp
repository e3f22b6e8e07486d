// The setup's own operations: setup files over a definition, defaults,
// gear values, value texts and the setup-file lines the garage writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/files/filestream.h"
#include "vehicle/definition/setupformat.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehiclefixture.h"

namespace {

// A definition whose every section gives one ranged value, and a gear file.
const char* const kDefinition =
    "[GENERAL]\nFuelRange=(5,1,50) FuelSetting=20\nCGRightRange=(0.4,0.01,21) CGRightSetting=10\n\n"
    "[FRONTWING]\nFWDragParams=(0.1,0,0)\nFWRange=(0,1,10) FWSetting=3\n\n"
    "[SUSPENSION]\nFrontAntiSwayRange=(0,1000,9) FrontAntiSwaySetting=4\n\n"
    "[CONTROLS]\nRearBrakeRange=(0.4,0.01,21) RearBrakeSetting=8\n\n"
    "[ENGINE]\nRevLimitRange=(8000,100,5) RevLimitSetting=2\n\n"
    "[DRIVELINE]\nGearFile=Gears\nForwardGears=2\nFinalDriveSetting=1 ReverseSetting=0\n"
    "Gear1Setting=0 Gear2Setting=1\nDiffPowerRange=(0,0.1,11) DiffPowerSetting=5\n\n"
    "[FRONTLEFT]\nCamberRange=(-4,0.1,41) CamberSetting=15\nSpringRange=(80000,5000,11) SpringSetting=1\n";
// A pair's ratio is its second number over its first: the gears give 2.917, 1.5 and 0.833, the
// final drives 3 and 4. Sorted from the largest, final drive 0 is (10,40) and 1 is (10,30).
const char* const kGears = "[GEAR_RATIOS]\nratio=(12,35)\nratio=(20,30)\nratio=(30,25)\n\n"
                           "[FINAL_DRIVE]\nratio=(10,30)\nratio=(10,40)\nbevel=(30,42)\n";

// Gives each test a freshly loaded car whose settings are also its defaults, so RestoreDefaults
// leads back to the numbers in kDefinition.
class SetupTest : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    // Written before the definition is loaded, because the definition names it in GearFile and the
    // ratios are needed during that load.
    Write("Car/Gears.ini", kGears);
    car = Write("Car/Car.hdv", kDefinition);
    ASSERT_EQ(definition.Load(car.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition), 0);
    // Must follow the load: only then are fuel 20, camber 15 and the other settings in place to
    // become the defaults.
    setup.AdoptDefaults();
  }
  // Lays the given text over the loaded car. The path of the definition goes along as the third
  // argument, and the result is 0 on success.
  int LoadSetupFile(const std::string& text) {
    const std::string path = Write("Car/Car.svm", text);
    return definition.Load(path.c_str(), setup, car.c_str(), VehicleDefinition::kReadSetupFile);
  }

  std::string car;
  VehicleDefinition definition;
  VehicleSetup setup;
};

// A key counts only under the section it belongs to; elsewhere it is passed over without a trace
// message and the default stays. A setting past its range stops at the last choice: fuel has 50
// choices, so 400 becomes 49.
TEST_F(SetupTest, SettingKeysOnlyInTheirOwnSections) {
  struct Case {
    const char* name;
    const char* text;
    int value;  // general value, or -1 for front-left camber
    int setting;
  };
  const Case cases[] = {
      {"fuel past its range", "[GENERAL]\nFuelSetting=400\n", VehicleSetup::kFuel, 49},
      {"camber under [GENERAL]", "[GENERAL]\nCamberSetting=30\n", -1, 15},
      {"camber in its wheel", "[FRONTLEFT]\nCamberSetting=30\n", -1, 30},
      {"front wing in its section", "[FRONTWING]\nFWSetting=7\n", VehicleSetup::kFW, 7},
      {"front wing under [REARWING]", "[REARWING]\nFWSetting=7\n", VehicleSetup::kFW, 3},
      {"rev limit in [ENGINE]", "[ENGINE]\nRevLimitSetting=4\n", VehicleSetup::kRevLimit, 4},
      {"rear brake under [DRIVELINE]", "[DRIVELINE]\nRearBrakeSetting=1\n", VehicleSetup::kRearBrake, 8},
      {"a given default stays", "[GENERAL]\n//FuelSetting=3//\n", VehicleSetup::kFuel, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases must not see each other's results. The front wing case leaves setting 7, and the next
    // one expects the default 3.
    setup.RestoreDefaults();
    ASSERT_EQ(LoadSetupFile(c.text), 0);
    const GarageValue& value = c.value < 0 ? setup.Corner(0, VehicleSetup::kCamber) : setup.General(c.value);
    EXPECT_EQ(value.Setting, c.setting);
  }
  EXPECT_TRUE(TraceMessages().empty());
}

// Changes one value of each kind, general, corner and basic, plus the changed flag, to show that a
// single call resets them all.
TEST_F(SetupTest, DefaultsAreStoredAndRestored) {
  setup.General(VehicleSetup::kFuel).Setting = 3;
  setup.Corner(0, VehicleSetup::kCamber).Setting = 0;
  setup.basic[VehicleSetup::kGearing] = 0.9f;
  setup.changed = true;
  setup.RestoreDefaults();
  EXPECT_EQ(setup.General(VehicleSetup::kFuel).Setting, 20);
  EXPECT_EQ(setup.Corner(0, VehicleSetup::kCamber).Setting, 15);
  EXPECT_EQ(setup.basic[VehicleSetup::kGearing], 0.5f);
  EXPECT_FALSE(setup.changed);
}

TEST_F(SetupTest, GearValuesUseTheChosenFinalDrive) {
  // The bevel pair (30,42) multiplies the chosen final drive, so (10,30) gives 3.0 * 1.4 = 4.2.
  const double bevel = 42.0 / 30.0;
  EXPECT_DOUBLE_EQ(setup.GearRatio(), 3.0 * bevel);  // final drive 1: (10,30), second after the sort
  // Gear 1 is at setting 0, the largest ratio: 35/12 * 4.2 = 12.25 overall.
  EXPECT_DOUBLE_EQ(setup.GetSettingValue(VehicleSetup::kGear1), 35.0 / 12.0 * 3.0 * bevel);
  // Reverse is told from the forward gears by its sign.
  EXPECT_LT(setup.GetSettingValue(VehicleSetup::kReverse), 0.0);
  // A ranged value is its minimum plus setting times step: 5 + 20 * 1 = 25.
  EXPECT_DOUBLE_EQ(setup.GetSettingValue(VehicleSetup::kFuel), 25.0);
  // The first index past the general values gives 0 instead of reading beyond them.
  EXPECT_EQ(setup.GetSettingValue(VehicleSetup::kGeneralValueCount), 0.0);

  VehicleSetup copy;
  copy.CopyFrom(setup);
  // Emptying the source shows that the copy holds ratio lists of its own.
  setup.gearRatios.Clear();
  EXPECT_DOUBLE_EQ(copy.GearRatio(), 3.0 * bevel);
}

TEST_F(SetupTest, ValueTexts) {
  GarageValue& spring = setup.Corner(0, VehicleSetup::kSpring);
  // Setting 1 is 80000 + 5000 = 85000 N/m, which is 85 N/mm.
  SetupFormat::SpringRate(setup, spring, false);
  EXPECT_STREQ(spring.text, "85 N/mm");
  SetupFormat::SpringRate(setup, spring, true);
  EXPECT_STREQ(spring.text, "85 N/mm");  // detachable, but not at its first choice
  // The value is now 80000 N/m, not zero; being detachable and at the first choice is what turns
  // the text into a word.
  spring.Setting = 0;
  SetupFormat::SpringRate(setup, spring, true);
  EXPECT_STREQ(spring.text, "Detached");
  // A rate of zero reads as detached even when the spring is not marked detachable.
  GarageValue zero;
  SetupFormat::SpringRate(setup, zero, false);
  EXPECT_STREQ(zero.text, "Detached");

  GarageValue height;
  // With everything else at its defaults the value is Min itself: 0.055 m is 5.5 cm, or 0.055 /
  // 0.0254 = 2.165 in.
  height.Min = 0.055;
  SetupFormat::Length(setup, height, 0);
  EXPECT_STREQ(height.text, "5.5 cm");

  setup.units = VehicleSetup::kImperial;
  // The label texts are held apart from the choice of units, so they are refreshed before anything
  // is formatted with them.
  setup.unitLabels.Refresh(setup.units);
  spring.Setting = 1;
  SetupFormat::SpringRate(setup, spring, false);
  // 85000 N/m divided by 175.13 is 485.4, shown without decimals.
  EXPECT_STREQ(spring.text, "485 lbs/in");
  SetupFormat::Length(setup, height, 0);
  EXPECT_STREQ(height.text, "2.165 in");
  EXPECT_EQ(setup.unitLabels.damperRate, "lbs/in/s");
  EXPECT_EQ(setup.TemperatureUnitText(), " F.");
}

// Corner weights come from the two balance shares. With 0.6 at the rear and 0.5 on the right,
// corner 0 at the front carries 10000 * 0.4 * 0.5 = 2000 and corner 3 at the rear 10000 * 0.6 *
// 0.5 = 3000. Corner 4 does not exist and gives zero.
TEST_F(SetupTest, CornerWeights) {
  // The definition gave this value a range and setting 10. Clearing it first makes Min alone the
  // share.
  setup.General(VehicleSetup::kCGRight) = GarageValue{};
  setup.General(VehicleSetup::kCGRight).Min = 0.5;
  setup.General(VehicleSetup::kCGRear).Min = 0.6;
  EXPECT_EQ(setup.CornerWeightText(10000.0, 0), "2000.0 N");
  EXPECT_EQ(setup.CornerWeightText(10000.0, 3), "3000.0 N");
  EXPECT_EQ(setup.CornerWeightText(10000.0, 4), "0.0 N");
}

TEST_F(SetupTest, PairsAreLimitedAndSettingsAdopted) {
  GarageValue slow, fast;
  slow.Step = fast.Step = 1.0;
  slow.Count = fast.Count = 10;
  slow.Setting = 2;
  fast.Setting = 5;
  // A fast damper may not be above its slow one. The flag tells which side gives way: true lowers
  // fast from 5 to 2, false raises slow from 2 to 5. The result tells whether anything was
  // changed.
  EXPECT_TRUE(VehicleSetup::LimitFastDamper(slow, fast, true));
  EXPECT_EQ(fast.Setting, 2);
  fast.Setting = 5;
  EXPECT_TRUE(VehicleSetup::LimitFastDamper(slow, fast, false));
  EXPECT_EQ(slow.Setting, 5);
  fast.Setting = 20;  // above every choice of slow: slow stops at its last
  EXPECT_TRUE(VehicleSetup::LimitFastDamper(slow, fast, false));
  EXPECT_EQ(slow.Setting, 9);
  // With the arguments swapped the fast side is 9 and the slow side 20, so the rule already holds
  // and nothing moves.
  EXPECT_FALSE(VehicleSetup::LimitFastDamper(fast, slow, false));

  setup.changed = setup.Custom = false;
  // Copies the setting of the first value to the second, here 9 over 20, and marks the setup as
  // both changed and custom.
  setup.AdoptSetting(slow, fast);
  EXPECT_EQ(fast.Setting, 9);
  EXPECT_TRUE(setup.changed && setup.Custom);
}

// One setting line of a setup file: its section, key and value (corner -1:
// a general value).
struct SettingLine {
  const char* section;
  const char* key;
  int corner;
  // An index among the general or corner values, not the setting that is written.
  int value;
};

// Lets the same table line address the same value in both setups, the one written and the one kept
// for comparison.
GarageValue& ValueOf(VehicleSetup& setup, const SettingLine& line) {
  return line.corner < 0 ? setup.General(line.value) : setup.Corner(line.corner, line.value);
}

// A round trip: change settings, keep a copy, write the lines, go back to the defaults, read the
// file and compare with the copy.
TEST_F(SetupTest, WrittenLinesReadBack) {
  const SettingLine lines[] = {
      {"[GENERAL]", "FuelSetting", -1, VehicleSetup::kFuel},
      {"[GENERAL]", "CGRightSetting", -1, VehicleSetup::kCGRight},
      {"[FRONTWING]", "FWSetting", -1, VehicleSetup::kFW},
      {"[SUSPENSION]", "FrontAntiSwaySetting", -1, VehicleSetup::kFrontAntiSway},
      {"[CONTROLS]", "RearBrakeSetting", -1, VehicleSetup::kRearBrake},
      {"[ENGINE]", "RevLimitSetting", -1, VehicleSetup::kRevLimit},
      {"[DRIVELINE]", "FinalDriveSetting", -1, VehicleSetup::kFinalDrive},
      {"[DRIVELINE]", "Gear2Setting", -1, VehicleSetup::kGear1 + 1},
      {"[DRIVELINE]", "Gear3Setting", -1, VehicleSetup::kGear1 + 2},  // absent: the car has two gears
      {"[DRIVELINE]", "DiffPowerSetting", -1, VehicleSetup::kDiffPower},
      {"[FRONTLEFT]", "CamberSetting", 0, VehicleSetup::kCamber},
  };
  // Settings as the garage would change them.
  setup.General(VehicleSetup::kFuel).Setting = 44;
  // Every changed setting differs from its default, so after the restore only the file can bring
  // it back. Several sit at the end of their range, such as 9 of the wing's ten choices, to show
  // that the last one survives.
  setup.General(VehicleSetup::kFW).Setting = 9;
  setup.General(VehicleSetup::kFinalDrive).Setting = 0;
  setup.General(VehicleSetup::kGear1 + 1).Setting = 2;
  setup.Corner(0, VehicleSetup::kCamber).Setting = 40;
  // Taken now because setup itself is reset before the file is read.
  VehicleSetup written;
  written.CopyFrom(setup);

  const std::string path = config.VehiclesDir + "Car/Written.svm";
  FileStream file;
  ASSERT_TRUE(file.OpenWritePlainReplacing(path, false));
  std::string section;
  for (const SettingLine& line : lines) {
    // A heading is written only when the section changes, so lines of one section stand together
    // in the table.
    if (section != line.section) {
      section = line.section;
      ASSERT_TRUE(file.Printf("\n%s\n", line.section));
    }
    // An absent value counts as success and writes nothing, as the search for Gear3Setting
    // confirms below.
    ASSERT_TRUE(ValueOf(setup, line).WriteLine(file, line.key));
  }
  // The file must be closed before it is read, so that buffered text has reached it.
  ASSERT_TRUE(file.Close());
  const std::string text = ReadWholeFile(path);
  EXPECT_NE(text.find("\nFuelSetting=44//\n"), std::string::npos) << text;
  // A value still at its default is written between double slashes, and a changed one without the
  // leading pair. Reading passes over the first form, so the default of the car then applies.
  EXPECT_NE(text.find("\n//CGRightSetting=10//\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gear3Setting"), std::string::npos) << text;

  setup.RestoreDefaults();
  ASSERT_EQ(definition.Load(path.c_str(), setup, car.c_str(), VehicleDefinition::kReadSetupFile), 0);
  for (const SettingLine& line : lines) EXPECT_EQ(ValueOf(setup, line).Setting, ValueOf(written, line).Setting) << line.key;
}

}  // namespace
