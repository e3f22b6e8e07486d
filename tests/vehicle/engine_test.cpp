// The engine block read from [ENGINE] lines and engine files: units and
// modifiers in file units, the curve points and their trace lines, the
// engine file chosen by the restrictor flag, and the setup values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "companionfilesfixture.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "vehicle/engine/enginedefinition.h"
#include "vehicle/engine/enginesetuplink.h"

namespace {

// Writes short engine texts to files, loads them into EngineDefinition and checks the stored
// fields, the trace messages and the calls made to a setup. Most tests go through ReadSection,
// which starts from a fresh definition each time, so a field that no line touches shows its
// default. Engine files named in the text must be written before that call. kRpm turns revolutions
// per minute into radians per second, since one revolution is 2 pi and a minute is 60 s.
constexpr double kRpm = std::numbers::pi / 30.0;

// Records what the engine keys hand to the setup.
class RecordingSetup : public EngineSetupLink {
 public:
  void ReadSetupValue(ConfigLine& line, int index, const char* rangeKey, const char* settingKey, double) override {
    // A range key and a setting key on the same line record their index once, not twice.
    if (line.FindKey(rangeKey) || line.FindKey(settingKey)) indices.push_back(index);
  }
  void SetRevLimitAvailable(bool available) override { revLimitAvailable = available; }

  std::vector<int> indices;
  // Starts at -1, which no bool converts to, so a later 0 proves that the call was made with
  // false.
  int revLimitAvailable = -1;
};

class EngineTest : public CompanionFilesFixture {
 protected:
  // Reads text as an [ENGINE] section of the car "Car/car.hdv".
  EngineDefinition ReadSection(const std::string& text, bool restrictor = false, int mode = 0,
                               EngineSetupLink* setup = nullptr) {
    const std::string vehicle = Write("Car/car.hdv", text);
    EngineDefinition engine;
    TextReader reader;
    EXPECT_TRUE(reader.Open(vehicle, 0, false));
    engine.Load(reader, vehicle, setup, mode, restrictor);
    return engine;
  }
};

TEST_F(EngineTest, KeysConvertUnitsAndModifiersWorkInFileUnits) {
  struct Case {
    const char* lines;
    std::function<double(const EngineDefinition&)> field;
    double expected;
  };
  // A modifier works on the number as the file writes it, before conversion: the default 150 rpm
  // plus 500 is 650 rpm, and the default oil temperature of 100 less 10 is 90, stored as 90 +
  // 273.16 = 363.16. Values per rpm, such as BoostPower, are divided by kRpm instead of
  // multiplied. RamEffects is stored in another order than it is written: the third and fourth
  // numbers come first, then the first and second, and only the written second is per rpm. 150
  // times 1e308 overflows a double, so the old limit stays.
  const Case cases[] = {
      {"RevLimitLogic+=500", [](auto& e) { return e.RevLimitLogic; }, 650 * kRpm},
      {"RevLimitLogic=8000\nRevLimitLogic*=1.5", [](auto& e) { return e.RevLimitLogic; }, 12000 * kRpm},
      {"OptimumOilTemp=100", [](auto& e) { return e.OptimumOilTemp; }, 373.16},
      {"OptimumOilTemp-=10", [](auto& e) { return e.OptimumOilTemp; }, 363.16},
      {"LifetimeOilTemp=(110,3)", [](auto& e) { return e.LifetimeOilTemp[0]; }, 383.16},
      {"LifetimeOilTemp=(110,3)", [](auto& e) { return e.LifetimeOilTemp[1]; }, 3.0},
      {"IdleRPMLogic=(1000,1500)", [](auto& e) { return e.IdleRPMLogic[1]; }, 1500 * kRpm},
      {"BoostEffects=(3000,2,3)", [](auto& e) { return e.BoostEffects[0]; }, 3000 * kRpm},
      {"BoostPower=0.5", [](auto& e) { return e.BoostPower; }, 0.5 * 30.0 / std::numbers::pi},
      {"RamEffects=(0.1,0.2,0.3,0.4)", [](auto& e) { return e.RamEffects[0]; }, 0.3},
      {"RamEffects=(0.1,0.2,0.3,0.4)", [](auto& e) { return e.RamEffects[1]; }, 0.4},
      {"RamEffects=(0.1,0.2,0.3,0.4)", [](auto& e) { return e.RamEffects[2]; }, 0.1},
      {"RamEffects=(0.1,0.2,0.3,0.4)", [](auto& e) { return e.RamEffects[3]; }, 0.2 * 30.0 / std::numbers::pi},
      {"RamEffects=(0.1,0.2,0.3,0.4)\nRamEffects+=(0,0.2,0,0)", [](auto& e) { return e.RamEffects[3]; },
       0.4 * 30.0 / std::numbers::pi},
      {"IdleThrottle=3", [](auto& e) { return e.IdleThrottle; }, 1.0},
      {"IdleThrottle=-1", [](auto& e) { return e.IdleThrottle; }, 0.0},
      // Several keys on one line; a blank line ends the section.
      {"FuelEstimate=2 FuelConsumption=0.001", [](auto& e) { return e.FuelConsumption; }, 0.001},
      {"FuelEstimate=2\n\nFuelEstimate=3", [](auto& e) { return e.FuelEstimate; }, 2.0},
      // Lines that do not read, or would not be finite, change nothing.
      {"RadiatorCooling=(1)", [](auto& e) { return e.RadiatorCooling[0]; }, 0.00047},
      {"FuelEstimate/=0", [](auto& e) { return e.FuelEstimate; }, 1.0},
      {"RevLimitLogic*=1e308", [](auto& e) { return e.RevLimitLogic; }, 150 * kRpm},
      {"EngineEmission+=(1,1,1)", [](auto& e) { return e.EngineEmission[1]; }, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_DOUBLE_EQ(c.field(ReadSection(c.lines)), c.expected);
  }
}

TEST_F(EngineTest, EngineEmissionFillsEngineSoundUnlessASoundLineCameFirst) {
  EXPECT_DOUBLE_EQ(ReadSection("EngineEmission=(1,2,3)").EngineSound[1], 2.0);
  // The sound line keeps its 5 although the emission line after it is still read into its own
  // field.
  const EngineDefinition engine = ReadSection("EngineSound=(4,5,6)\nEngineEmission=(1,2,3)");
  EXPECT_DOUBLE_EQ(engine.EngineSound[1], 5.0);
  EXPECT_DOUBLE_EQ(engine.EngineEmission[1], 2.0);
}

TEST_F(EngineTest, CurvePointsAreStoredInRadiansAndTraced) {
  // The third point has both faults: 2000 follows 3000, and its brake value 300 exceeds its
  // throttle value 250.
  const EngineDefinition engine =
      ReadSection("RPMTorque=(1000,-10,100)\nRPMTorque=(3000,-20,200)\nRPMTorque=(2000,300,250)");
  ASSERT_EQ(engine.RPMTorqueCount, 3);
  EXPECT_DOUBLE_EQ(engine.RPMTorque[1].speed, 3000 * kRpm);
  EXPECT_DOUBLE_EQ(engine.RPMTorque[1].throttle, 200.0);
  // Both faulty points are kept, with their lines.
  EXPECT_DOUBLE_EQ(engine.RPMTorque[2].brake, 300.0);
  // The message gives the speed in rpm as written, not in the radians that are stored.
  EXPECT_EQ(CountTraced("RPM-torque curve out of order @ 2000.000000"), 1);
  EXPECT_EQ(CountTraced("RPM-torque brake > throttle @ 2000.000000"), 1);
}

TEST_F(EngineTest, AtMost256PointsAreKept) {
  std::string text;
  // Speeds rise by 10 per point, so the last one kept, the 256th, is at 2560 rpm. Points 257 and
  // 258 are dropped, and with the 256th they make the three messages expected below.
  for (int i = 1; i <= 258; ++i) text += "RPMTorque=(" + std::to_string(i * 10) + ",0,1)\n";
  const EngineDefinition engine = ReadSection(text);
  EXPECT_EQ(engine.RPMTorqueCount, 256);
  EXPECT_DOUBLE_EQ(engine.RPMTorque[255].speed, 2560 * kRpm);
  // From the 256th point on every point is traced.
  EXPECT_EQ(CountTraced("Too many RPM-torque points"), 3);
}

TEST_F(EngineTest, TheRestrictorFlagPicksTheEngineFileThatLoads) {
  Write("Car/normal.ini", "FuelEstimate=2\nRPMTorque=(1000,0,100)\nRPMTorque=(2000,0,150)");
  Write("Car/plate.ini", "FuelEstimate=3\nRPMTorque=(1000,0,50)");
  const std::string lines = "Normal=normal\nRestrictorPlate=plate\n";
  struct Case {
    bool restrictor;
    int mode;
    double fuelEstimate;
    int points;
  };
  // Fuel 2 with two points marks the normal file, fuel 3 with one point the plate file. In mode 2
  // neither loads, so the default 1.0 and an empty curve remain.
  const Case cases[] = {{false, 0, 2.0, 2}, {true, 0, 3.0, 1}, {false, 2, 1.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "restrictor " << c.restrictor << " mode " << c.mode);
    const EngineDefinition engine = ReadSection(lines, c.restrictor, c.mode);
    EXPECT_DOUBLE_EQ(engine.FuelEstimate, c.fuelEstimate);
    EXPECT_EQ(engine.RPMTorqueCount, c.points);
    // Both files are resolved whichever loads (names read upper case).
    EXPECT_EQ(engine.NormalEngineFile, root.folder() + "Vehicles/Car/NORMAL.INI");
    EXPECT_EQ(engine.RestrictorEngineFile, root.folder() + "Vehicles/Car/PLATE.INI");
  }
}

TEST_F(EngineTest, KeysAroundTheEngineFileLineOverrideOrAreOverridden) {
  Write("Car/engine.ini", "FuelEstimate=2\nEngineInertia=0.1\nRPMTorque=(1000,0,100)\nRPMTorque=(2000,0,150)");
  // Lines take effect in the order they are read. The file's fuel 2 replaces the earlier 5, and
  // the later inertia 0.3 replaces the file's 0.1. The curve does not merge: the first point after
  // the file line drops both of the file's points.
  const EngineDefinition engine =
      ReadSection("FuelEstimate=5\nNormal=engine\nEngineInertia=0.3\nRPMTorque=(500,0,10)");
  EXPECT_DOUBLE_EQ(engine.FuelEstimate, 2.0);
  EXPECT_DOUBLE_EQ(engine.EngineInertia, 0.3);
  // The section's own points replace the file's curve from the start.
  EXPECT_EQ(engine.RPMTorqueCount, 1);
  EXPECT_DOUBLE_EQ(engine.RPMTorque[0].throttle, 10.0);
}

TEST_F(EngineTest, EngineFileNamesStayInsideTheVehicleFolder) {
  std::filesystem::create_directories(root / "Outside");
  // This file exists at the place the first name leads to, so a load from there would show as 9
  // instead of the default 1.0.
  WriteWholeFile(root / "Outside/escape.ini", "FuelEstimate=9");
  for (const char* line : {"Normal=..\\..\\Outside\\escape", "Normal=/etc/passwd", "Normal=missing"}) {
    SCOPED_TRACE(line);
    const EngineDefinition engine = ReadSection(line);
    EXPECT_DOUBLE_EQ(engine.FuelEstimate, 1.0);
    EXPECT_TRUE(engine.NormalEngineFile.empty());
  }
}

TEST_F(EngineTest, AnEngineFileNamingItselfStops) {
  Write("Car/loop.ini", "Normal=loop\nRPMTorque=(1000,0,100)");
  // Each level reads its torque line after the nested file, and that line replaces the curve the
  // nested file left. However deep the nesting goes before it is stopped, one point remains.
  const EngineDefinition engine = ReadSection("Normal=loop");
  EXPECT_EQ(engine.RPMTorqueCount, 1);
  EXPECT_EQ(CountTraced("nest too deeply"), 1);
}

TEST_F(EngineTest, SetupValuesAndTheRevLimitFlagGoToTheSetup) {
  RecordingSetup setup;
  ReadSection("RevLimitRange=(8000,250,9) RevLimitSetting=4\nEngineBoostSetting=1\nEngineBrakingMapRange=(0,1,3)\n"
              "RevLimitAvailable=0",
              false, 0, &setup);
  // The indices come in the order of the lines. 41 appears once because its range and its setting
  // share a line.
  EXPECT_EQ(setup.indices, (std::vector<int>{41, 42, 43}));
  EXPECT_EQ(setup.revLimitAvailable, 0);
}

TEST_F(EngineTest, ASetupFileLoadsNoEngineFile) {
  Write("Car/engine.ini", "FuelEstimate=2");
  // The file exists and would give 2, so the default 1.0 shows that the mode kept it from loading.
  EXPECT_DOUBLE_EQ(ReadSection("Normal=engine", false, EngineDefinition::kModeSetup).FuelEstimate, 1.0);
}

TEST_F(EngineTest, AnEngineFileThatCannotBeOpenedGivesMinusOne) {
  EngineDefinition engine;
  EXPECT_EQ(engine.LoadFile(root / "Vehicles/none.ini", root / "Vehicles/car.hdv", nullptr, 0, false), -1);
}

}  // namespace
