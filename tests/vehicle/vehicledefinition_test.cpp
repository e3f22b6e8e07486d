/*
 * Writes small definition, setup and tyre texts to a temporary vehicles folder, loads them through
 * VehicleDefinition and checks what arrives. Values describing the car land in the definition, and
 * the garage's ranges and settings land in the setup passed along with it. Some results also
 * depend on shared state outside the file: the player's settings, the season race in the data
 * tree, the tyre brands and the load links. Tests that need such state must put it in place before
 * loading.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "foundation/text/textutil.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehicleloadlinks.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/tyres/tiremanager.h"
#include "vehiclefixture.h"

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

class DefinitionTest : public VehicleFixture {
 protected:
  void TearDown() override {
    // The data tree and the scene list are globals, so a race entry left behind would override
    // values in later tests.
    dataTree.DeleteChildren();
    sceneList = SceneList();
    VehicleFixture::TearDown();
  }

  // Loads text as the car's definition (mode 0) from the car's folder.
  int LoadDefinition(const std::string& text, int mode = VehicleDefinition::kReadDefinition) {
    const std::string path = Write("Car/Car.hdv", text);
    // The third argument is null because the path already names the car's own file. The upgrade
    // tests pass the car's path there, since they load from a memory name.
    return definition.Load(path.c_str(), setup, nullptr, mode);
  }

  // Makes the current track's season race carry key=value.
  void SetSeasonRaceValue(const char* key, const char* value) {
    SceneEntry scene;
    // The scene's key and the race node's name below must match, because the current scene's key
    // is what leads the loader to its race in the tree.
    scene.raceKey = "TESTTRACK";
    sceneList.entries.push_back(scene);
    sceneList.current = 0;
    DataNode* races = dataTree.AddChild("SeasonRaces", nullptr, "test", nullptr);
    DataNode* race = dataTree.AddChild("TESTTRACK", nullptr, "test", races);
    dataTree.AddChild(key, value, "test", race);
  }

  PlayerFileItems settings;
  // Declared after settings so that it is destroyed first and never points to a dead object.
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  VehicleDefinition definition;
  VehicleSetup setup;
};

TEST_F(DefinitionTest, KeyLines) {
  using Check = std::function<void(const VehicleDefinition&, VehicleSetup&)>;
  struct Case {
    const char* name;
    std::string text;
    Check check;
  };
  // The one-line checks pin these rules: a key with blanks before its sign is not read, so Mass
  // stays 0. Inertia with two of three values keeps the earlier 1, 2, 3. Mass-=50 turns 1000 into
  // 950, and dividing by zero leaves 1000 and traces a line.
  const Case cases[] = {
      {"range and setting on one line", "[GENERAL]\nFuelRange=(1,1,100) FuelSetting=50\n",
       [](const VehicleDefinition&, VehicleSetup& s) {
         // A range lists minimum, step and count. The setting is an index from 0 into that range,
         // not an amount of fuel.
         const GarageValue& fuel = s.General(VehicleSetup::kFuel);
         EXPECT_EQ(fuel.Min, 1.0);
         EXPECT_EQ(fuel.Step, 1.0);
         EXPECT_EQ(fuel.Count, 100);
         EXPECT_EQ(fuel.Setting, 50);
       }},
      {"blanks around the sign", "[GENERAL]\nMass = 1000\n",
       [](const VehicleDefinition& d, VehicleSetup&) { EXPECT_EQ(d.Mass, 0.0); }},
      {"too few values", "[GENERAL]\nInertia=(1,2,3)\nInertia=(4,5)\n",
       [](const VehicleDefinition& d, VehicleSetup&) { EXPECT_EQ(d.Inertia, (VehicleDefinition::Triple{1, 2, 3})); }},
      {"subtract", "[GENERAL]\nMass=1000\nMass-=50\n",
       [](const VehicleDefinition& d, VehicleSetup&) { EXPECT_EQ(d.Mass, 950.0); }},
      {"multiply the default", "[GENERAL]\nCGHeight*=2 GraphicalOffset+=(1,2,3)\n",
       [](const VehicleDefinition& d, VehicleSetup&) {
         // An operator works on the value held so far, which is the default when the text has not
         // set one: 0.2 * 2 = 0.4.
         EXPECT_EQ(d.CGHeight, 0.4);
         EXPECT_EQ(d.GraphicalOffset, (VehicleDefinition::Triple{1, 2, 3}));
       }},
      {"divide by zero", "[GENERAL]\nMass=1000\nMass/=0\n",
       [](const VehicleDefinition& d, VehicleSetup&) { EXPECT_EQ(d.Mass, 1000.0); }},
      {"blank line ends the section", "[GENERAL]\nMass=1\n\nCGHeight=0.5\n",
       [](const VehicleDefinition& d, VehicleSetup&) {
         // After the blank line CGHeight belongs to no section, so it keeps its default of 0.2.
         EXPECT_EQ(d.Mass, 1.0);
         EXPECT_EQ(d.CGHeight, 0.2);
       }},
      {"traction control levels", "[AIDPENALTIES]\nTC=(0,0.5,1)\nABS=(1,2,3)\n",
       [](const VehicleDefinition& d, VehicleSetup&) {
         // Three values for TC are spread over four levels: the third becomes 0.75, halfway
         // between 0.5 and 1. ABS takes its three values as they stand and leaves the fourth at 0,
         // and a key that is not given keeps its default.
         EXPECT_EQ(d.aidPenalties[VehicleDefinition::kTC], (std::array<double, 4>{0, 0.5, 0.75, 1}));
         EXPECT_EQ(d.aidPenalties[VehicleDefinition::kABS], (std::array<double, 4>{1, 2, 3, 0}));
         EXPECT_EQ(d.aidPenalties[VehicleDefinition::kSteering][3], 0.02);
       }},
      {"corner undertray keys", "[GENERAL]\nFLUndertray=(1,2,3) RRUndertray+=(1,0,0)\n",
       [](const VehicleDefinition& d, VehicleSetup&) {
         EXPECT_EQ(d.undertray[0], (VehicleDefinition::Triple{1, 2, 3}));
         // The corner keys write entries 0 to 3 of the same array. The default of this corner is
         // (0, 0.1, 0), so adding (1, 0, 0) changes x alone.
         EXPECT_EQ(d.undertray[3], (VehicleDefinition::Triple{1, 0.1, 0}));
         EXPECT_TRUE(d.UndertrayCornersOnly);
       }},
      {"numbered undertray keys", "[GENERAL]\nUndertray00=(4,5,6)\nUndertray11=(7,8,9)\nFLUndertray=(1,2,3)\n",
       [](const VehicleDefinition& d, VehicleSetup&) {
         // Undertray00 and FLUndertray share entry 0, so the later line wins. One numbered key is
         // enough to clear the corners-only flag, and a corner key after it does not set it again.
         EXPECT_EQ(d.undertray[0], (VehicleDefinition::Triple{1, 2, 3}));
         EXPECT_EQ(d.undertray[11], (VehicleDefinition::Triple{7, 8, 9}));
         EXPECT_FALSE(d.UndertrayCornersOnly);
       }},
      {"setting before its range", "[GENERAL]\nFuelSetting=9\nFuelRange=(0,1,5)\n",
       [](const VehicleDefinition&, VehicleSetup& s) {
         // A setting is not cut by a range that follows it, so 9 remains beside a count of 5. In
         // the opposite order, checked next, 9 is cut to 4, the last of five choices.
         EXPECT_EQ(s.General(VehicleSetup::kFuel).Setting, 9);
         EXPECT_EQ(s.General(VehicleSetup::kFuel).Count, 5);
       }},
      {"setting past its range", "[GENERAL]\nFuelRange=(0,1,5)\nFuelSetting=9\n",
       [](const VehicleDefinition&, VehicleSetup& s) { EXPECT_EQ(s.General(VehicleSetup::kFuel).Setting, 4); }},
      {"counts are rounded, at least 1 and bounded", "[GENERAL]\nFuelRange=(0,1,0)\nCGRearRange=(0,1,1e12)\n"
       "WedgeRange=(0,1,2.6) WedgeSetting=1e300\n",
       [](const VehicleDefinition&, VehicleSetup& s) {
         // A count of 0 is raised to 1, 1e12 is held to the largest 32-bit integer and 2.6 is
         // rounded to 3. The huge setting then ends at 2, the last index of those three.
         EXPECT_EQ(s.General(VehicleSetup::kFuel).Count, 1);
         EXPECT_EQ(s.General(VehicleSetup::kCGRear).Count, kMaxInt);
         EXPECT_EQ(s.General(VehicleSetup::kWedge).Count, 3);
         EXPECT_EQ(s.General(VehicleSetup::kWedge).Setting, 2);
       }},
      {"general texts and flags", "[GENERAL]\nRules=3 GarageDisplayFlags=5 WedgePushrod=0.25\n"
       "Notes=\"First part, \"\nNotes=\"second part\"\nSymmetric=0\nFeelerBottom=(1,2,3)\n",
       [](const VehicleDefinition& d, VehicleSetup& s) {
         EXPECT_EQ(s.Rules, 3);
         EXPECT_EQ(s.GarageDisplayFlags, 5);
         EXPECT_EQ(s.WedgePushrod, 0.25);
         // Repeated Notes lines are joined in order rather than replacing each other.
         EXPECT_EQ(s.Notes, "First part, second part");
         EXPECT_FALSE(s.Symmetric);
         EXPECT_EQ(d.feelers[12], (VehicleDefinition::FloatTriple{1, 2, 3}));
       }},
      {"pit menu and basic values", "[PITMENU]\nDamage=0 RearWing=1 FuelTime=(10,1,1,1,1)\nPressure=(1,0,1)\n\n"
       "[BASIC]\nDownforce=0.25 Custom=0\n",
       [](const VehicleDefinition&, VehicleSetup& s) {
         // One number feeds both the flag and the level: 0 turns damage repair off, and 5 in the
         // next case is held to level 2 with the flag on.
         EXPECT_FALSE(s.pitMenuRules.Damage);
         EXPECT_EQ(s.pitMenuRules.DamageLevel, 0);
         EXPECT_TRUE(s.pitMenuRules.RearWing);
         EXPECT_EQ(s.pitMenuRules.FuelTime[0], 10.0f);
         EXPECT_EQ(s.pitMenuRules.Pressure, (std::array<bool, 4>{}));  // three of four values
         EXPECT_EQ(s.basic[VehicleSetup::kDownforce], 0.25f);
         EXPECT_FALSE(s.Custom);
       }},
      {"pit menu values out of range", "[PITMENU]\nFuelTime=(0,1,1,1,1.5) Damage=5\nTireTime=(-1,5.5,2,1) "
       "CompoundRestrictions=9\n",
       [](const VehicleDefinition&, VehicleSetup& s) {
         const PitMenuRules& m = s.pitMenuRules;
         EXPECT_EQ(m.FuelTime, (std::array<float, 5>{12.0f, 1.0f, 1.0f, 1.0f, 1.0f}));  // the fill rate divides
         EXPECT_EQ(m.DamageLevel, 2);
         EXPECT_TRUE(m.Damage);
         EXPECT_EQ(m.TireTime[0], 5.5f);
         // Unlike the damage level, which is held to its highest value, a restriction out of range
         // falls back to 0.
         EXPECT_EQ(m.CompoundRestrictions, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each text must start from the defaults, as several cases check values that the text never
    // sets.
    definition = VehicleDefinition();
    ASSERT_EQ(LoadDefinition(c.text), 0);
    c.check(definition, setup);
  }
  // The trace file gathers the lines of all cases, so one look after the loop is enough.
  EXPECT_TRUE(Traced("Mass/=0 gives no finite value; Mass left unchanged"));
}

TEST_F(DefinitionTest, MissingFileChangesNothing) {
  setup.Notes = "kept";
  // A path that does not exist and an empty path both return -1 and leave the setup as it was.
  EXPECT_EQ(definition.Load((config.VehiclesDir + "None.hdv").c_str(), setup, nullptr, 0), -1);
  EXPECT_EQ(definition.Load("", setup, nullptr, 0), -1);
  EXPECT_EQ(setup.Notes, "kept");
}

TEST_F(DefinitionTest, SetupFileOnlyChangesSettings) {
  ASSERT_EQ(LoadDefinition("[GENERAL]\nMass=900\nFuelRange=(0,1,50) FuelSetting=10\n"), 0);
  const std::string legal = Write("Car/Legal.svm",
                                  "VehicleClassSetting=\"GT\"\nUpgradeSetting=(0,0,0,0)\n//FuelSetting=10\n"
                                  "[GENERAL]\nNotes=\"race\"\nFuelSetting=70\nSymmetric=1\n\n[BASIC]\nBalance=0.3\n");
  ASSERT_EQ(definition.Load(legal.c_str(), setup, nullptr, VehicleDefinition::kReadSetupFile), 0);
  // The range read from the definition has 50 choices, so 70 is cut to index 49. The commented-out
  // FuelSetting=10 has no effect.
  EXPECT_EQ(setup.General(VehicleSetup::kFuel).Setting, 49);
  EXPECT_EQ(setup.Notes, "race");
  EXPECT_EQ(setup.basic[VehicleSetup::kBalance], 0.3f);

  // Mass is no setup key, so the file is refused as a whole. Even the valid FuelSetting=3 in front
  // of it must not reach the setup, which is why 49 is still expected below.
  const std::string illegal = Write("Car/Illegal.svm", "[GENERAL]\nFuelSetting=3\nMass=1200\n");
  EXPECT_EQ(definition.Load(illegal.c_str(), setup, nullptr, VehicleDefinition::kReadSetupFile), -1);
  EXPECT_TRUE(Traced(illegal + " is an illegal .SVM file"));
  EXPECT_EQ(setup.General(VehicleSetup::kFuel).Setting, 49);
  EXPECT_EQ(definition.Mass, 900.0);
}

TEST_F(DefinitionTest, TireBrandSetsCompoundCounts) {
  TireManager manager;
  LinkRegistration<TireManager> registration(manager);
  Write("Series/Meridian.tbc", "[COMPOUND]\nName=\"Dry\"\n\n[COMPOUND]\nName=\"Wet\"\n\n");
  // The brand file has to be written before this call, and the brands loaded before the definition
  // that names one.
  manager.LoadAll();
  ASSERT_EQ(LoadDefinition("[GENERAL]\nTireBrand=\"meridian.tbc\"\nFrontTireCompoundSetting=1\n"), 0);
  EXPECT_EQ(definition.TireBrand, "meridian.tbc");
  // The setup keeps the brand without its extension, and the match with the file's name ignores
  // case.
  EXPECT_EQ(setup.tireBrand, "meridian");
  // The count comes from the brand's two compounds, and that is what makes setting 1 a valid
  // index.
  EXPECT_EQ(setup.General(VehicleSetup::kFrontTireCompound).Count, 2);
  EXPECT_EQ(setup.General(VehicleSetup::kFrontTireCompound).Setting, 1);
  EXPECT_EQ(definition.TireFile, manager.GetBrand(0)->path);
  // The sum is formed unsigned so that it wraps around, as overflow of signed integers is
  // undefined.
  EXPECT_EQ(static_cast<std::uint32_t>(definition.TireFileCheck),
            static_cast<std::uint32_t>(manager.GetBrand(0)->checksum) +
                static_cast<std::uint32_t>(VehicleDefinition::kTireFileCheckAddend));

  // The season race's brand wins over the car's own, even though no such brand is loaded. The name
  // is kept and a line is traced.
  SetSeasonRaceValue("TireBrandOverride", "Unknown");
  ASSERT_EQ(LoadDefinition("[GENERAL]\nTireBrand=\"Meridian\"\n"), 0);
  EXPECT_EQ(setup.tireBrand, "Unknown");
  EXPECT_TRUE(Traced("*.hdv file references unknown tire compound \"Unknown\""));
}

TEST_F(DefinitionTest, RestrictorPlateEntry) {
  struct Case {
    const char* value;
    bool on;
  };
  for (const Case& c : {Case{"YES", true}, Case{"true", true}, Case{"1", true}, Case{"2", false}, Case{"no", false}}) {
    SetSeasonRaceValue("RestrictorPlate", c.value);
    ASSERT_EQ(LoadDefinition("[ENGINE]\nFuelConsumption=1e-4\n"), 0);
    EXPECT_EQ(definition.engine.restrictorPlate, c.on) << c.value;
    // Without clearing both, the next round would add a second race with the same key beside the
    // old value.
    dataTree.DeleteChildren();
    sceneList = SceneList();
  }
}

TEST_F(DefinitionTest, RelativeFuelStrategyStartsChoicesAtZero) {
  settings.relativeFuelStrategy.value = 1;
  // The first range ends at 10 + 19 * 2 = 48. Starting from 0 with the same step of 2 it needs 25
  // choices to reach 48 again. The second range gives a quotient too large for a double, so its
  // count is held to the largest integer.
  ASSERT_EQ(LoadDefinition("[GENERAL]\nPitstop1Range=(10,2,20)\nPitstop2Range=(1e300,1e-300,2)\n"), 0);
  const GarageValue& first = setup.PitStop(VehicleSetup::kPitstop1);
  EXPECT_EQ(first.Min, 0.0);
  EXPECT_EQ(first.Step, 2.0);
  EXPECT_EQ(first.Count, 25);
  EXPECT_EQ(setup.PitStop(VehicleSetup::kPitstop2).Count, kMaxInt);
}

// Stands in for the player's fuel multiplier and the track's fuel use, with fixed values that make
// the lap count easy to work out.
class FuelLinks : public VehicleLoadLinks {
 public:
  double PlayerFuelMultiplier() override { return 2.0; }
  double TrackFuelUse() override { return 5.0; }
};

TEST_F(DefinitionTest, LapsPerFuelFromTheEngineAndTrack) {
  settings.fuelConsumptionMultiplier[kModeCurrent].value = 1;
  FuelLinks links;
  {
    // The inner block ends this registration, so the load after it runs without a track.
    LinkRegistration<VehicleLoadLinks> registration(links);
    ASSERT_EQ(LoadDefinition("[ENGINE]\nFuelConsumption=0.01\nFuelEstimate=2\n"), 0);
    // Estimate 2, multiplier 2, consumption 0.01 and track use 5 multiply to 0.2, which gives 5
    // laps per unit of fuel. With no track use the result is 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(setup.LapsPerFuel, 1.0 / (2.0 * 2.0 * 0.01 * 5.0));
  }
  ASSERT_EQ(LoadDefinition("[ENGINE]\nFuelConsumption=0.01\n"), 0);
  EXPECT_EQ(setup.LapsPerFuel, 0.0);  // no track: no fuel use
}

TEST_F(DefinitionTest, CompanionFilesStayInsideTheVehicleFolders) {
  Write("Car/Damage.ini", "// damage\n");
  Write("Secret.ini", "// outside the car's folder, inside the vehicles folder\n");
  // Two steps up from the car's folder lead out of the vehicles folder, so the name is dropped and
  // the field stays empty.
  ASSERT_EQ(LoadDefinition("[GENERAL]\nDamageFile=..\\..\\Log\\trace\n"), 0);
  EXPECT_EQ(definition.DamageFile, "");
  // A bare name gets the .ini extension and is found in the car's own folder.
  ASSERT_EQ(LoadDefinition("[GENERAL]\nDamageFile=Damage\n"), 0);
  EXPECT_TRUE(StrIEndsWith(definition.DamageFile.c_str(), "Car/Damage.ini")) << definition.DamageFile;
}

}  // namespace
