// The class's engine, gear and damage files of the sample content (the
// files tools/vehiclefiles writes) read back as their parameter tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "companionfilesfixture.h"
#include "contentfolder.h"
#include "foundation/text/textreader.h"
#include "vehicle/damage/damagedefinition.h"
#include "vehicle/engine/enginedefinition.h"
#include "vehicle/engine/torquecurve.h"
#include "vehicle/gears/gearratios.h"
#include "vehiclefiletables.h"

namespace {

// Runs the shipped sample files through the program's own readers and compares every loaded value
// it checks with the table entry behind it. The engine test goes through a scratch file that holds
// a car's engine lines, while the gear and damage files are opened straight from the content
// folder. Gear pairs are compared as sorted lists, and their order is checked separately through
// the overall ratio. Each test ends by requiring an empty trace, so a reader that complains but
// still gives the right numbers fails too.
std::string ContentVehicles() { return ContentFolder() + "GameData/Vehicles/"; }

using SampleFilesTest = CompanionFilesFixture;

// The lines of a car's definition that name its engine files.
std::string EngineLines(const std::string& definition) {
  std::istringstream lines(ReadWholeFile(definition));
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    // A match at position 0 means the line starts with the key, so an indented line is not kept.
    // The line break that getline removed is put back, because the result is read again as
    // separate lines.
    if (line.rfind("Normal=", 0) == 0 || line.rfind("RestrictorPlate=", 0) == 0) kept += line + "\n";
  }
  return kept;
}

TEST_F(SampleFilesTest, EngineFilesLoadByTheRestrictorFlag) {
  for (const CarParams& car : SampleCars()) {
    // The engine section read from the definition's own lines; the engine
    // files are found beside the definition.
    const std::string vehicle = ContentVehicles() + car.fileName;
    // Written once per car, since the runs with and without the plate read the same section and
    // differ only in the flag given to Load.
    const std::string section = Write("engine.txt", EngineLines(vehicle));
    for (const bool restrictor : {false, true}) {
      SCOPED_TRACE(car.fileName + (restrictor ? " with the restrictor plate" : ""));
      EngineDefinition engine;
      TextReader reader;
      ASSERT_TRUE(reader.Open(section, 0, false));
      engine.Load(reader, vehicle, nullptr, EngineDefinition::kModeDefinition, restrictor);
      // Stops here on a wrong count, because comparing single points of a curve with missing or
      // extra entries would only add noise.
      ASSERT_EQ(engine.RPMTorqueCount, static_cast<std::int32_t>(car.engine.torqueCurve.size()));
      for (const Triple& point : car.engine.torqueCurve) {
        double brake = 0.0, throttle = 0.0;
        // The table is in rpm and the curve takes rad/s, so 3000 rpm goes in as 314.16. Evaluating
        // at the table's own points makes the expected torque the table entry itself, with no
        // interpolated value to work out.
        TorqueCurve::Evaluate(engine, point[0] * std::numbers::pi / 30, 0, 0, brake, throttle);
        // The plate scales the full-throttle torque: 400 with a factor of 0.6 would be expected as
        // 240.
        EXPECT_NEAR(throttle, restrictor ? point[2] * car.engine.restrictorFactor : point[2], 1e-9) << point[0];
      }
      EXPECT_DOUBLE_EQ(engine.FuelConsumption, car.engine.fuelConsumption);
      EXPECT_DOUBLE_EQ(engine.EngineInertia, car.engine.inertia);
    }
  }
  EXPECT_TRUE(TraceMessages().empty());
}

using Pairs = std::vector<std::array<int, 2>>;

// The pairs a list holds, in the reader's order or sorted.
Pairs ReadPairs(const GearRatios& ratios, bool finals) {
  Pairs pairs;
  // The same flag picks the count here and the accessors below, so the index stays within the list
  // being read.
  const std::int32_t count = finals ? ratios.FinalCount() : ratios.GearCount();
  for (std::int32_t i = 0; i < count; ++i) {
    pairs.push_back(finals ? std::array<int, 2>{ratios.FinalFirst(i), ratios.FinalSecond(i)}
                           : std::array<int, 2>{ratios.GearFirst(i), ratios.GearSecond(i)});
  }
  return pairs;
}
// Takes a copy, so the parameter table keeps its order. Duplicates stay in the list, and a pair
// read twice therefore makes the comparison fail.
Pairs Sorted(Pairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

TEST_F(SampleFilesTest, GearFileListsEveryPairInOrder) {
  const GearFileParams& file = SampleGearFile();
  GearRatios ratios;
  ASSERT_TRUE(ratios.Load(ContentVehicles() + file.fileName));
  EXPECT_EQ(Sorted(ReadPairs(ratios, false)), Sorted(file.gears));
  EXPECT_EQ(Sorted(ReadPairs(ratios, true)), Sorted(file.finals));
  // The garage offers them from the largest ratio to the smallest.
  for (int i = 1; i < ratios.GearCount(); ++i) EXPECT_GE(ratios.OverallRatio(i - 1, 0), ratios.OverallRatio(i, 0));
  // The gear stays at index 0 while the final drive moves, so only the final drive can change the
  // result. Equal neighbours are allowed.
  for (int i = 1; i < ratios.FinalCount(); ++i) EXPECT_GE(ratios.OverallRatio(0, i - 1), ratios.OverallRatio(0, i));
  EXPECT_TRUE(TraceMessages().empty());
}

TEST_F(SampleFilesTest, DamageFileFillsWingsWheelsAndParts) {
  const DamageFileParams& file = SampleDamageFile();
  DamageDefinition damage;
  // Success is 0 here, whereas the gear file's Load gives true.
  ASSERT_EQ(damage.Load(ContentVehicles() + file.fileName), 0);
  EXPECT_FLOAT_EQ(damage.RadiusAdd, static_cast<float>(file.radiusAdd));
  EXPECT_FLOAT_EQ(damage.RadiusMult, static_cast<float>(file.radiusMult));
  EXPECT_FLOAT_EQ(damage.RadiusMax, static_cast<float>(file.radiusMax));
  // Without its own value every hit would end the engine.
  EXPECT_FLOAT_EQ(damage.Engine, static_cast<float>(file.engine));
  // The equality above would also hold if both sides were zero, so the value is required to be
  // positive as well.
  EXPECT_GT(damage.Engine, 0.0f);
  EXPECT_FLOAT_EQ(damage.FrontWingRandom, static_cast<float>(file.wingRandom));
  EXPECT_FLOAT_EQ(damage.WheelRandom, static_cast<float>(file.wheelRandom));
  EXPECT_FLOAT_EQ(damage.AeroDiv, static_cast<float>(file.aeroDiv));
  EXPECT_FLOAT_EQ(damage.AeroMin, static_cast<float>(file.aeroMin));
  // A hit of the wings' strength is full aero damage, a light touch none.
  EXPECT_NEAR(damage.AeroDiv * damage.FrontWingDetach, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(damage.FrontWingDetach, static_cast<float>(file.frontWingDetach));
  EXPECT_FLOAT_EQ(damage.RearWingDetach, static_cast<float>(file.rearWingDetach));
  EXPECT_FLOAT_EQ(damage.WheelDetach, static_cast<float>(file.wheelDetach));
  // The table may list fewer parts than the definition has room for, but more would index past its
  // arrays in the loop below.
  ASSERT_LE(file.parts.size(), static_cast<std::size_t>(DamageDefinition::kPartCount));
  for (std::size_t i = 0; i < file.parts.size(); ++i) {
    SCOPED_TRACE(i);
    const DamagePartParams& part = file.parts[i];
    EXPECT_FLOAT_EQ(damage.PartDetach[i], static_cast<float>(part.detach));
    // The table has one random value for all parts, so each entry is compared with the same
    // number.
    EXPECT_FLOAT_EQ(damage.PartRandom[i], static_cast<float>(file.partRandom));
    for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(damage.PartPos[i][k], static_cast<float>(part.position[k]));
    // massInertia holds the mass at index 0 and the three inertias at 1 to 3, hence the k + 1
    // below.
    EXPECT_FLOAT_EQ(damage.Parts[i].mass, static_cast<float>(part.massInertia[0]));
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_FLOAT_EQ(damage.Parts[i].inertia[k], static_cast<float>(part.massInertia[k + 1]));
  }
  EXPECT_EQ(std::string(damage.DeactivateInstance.data()), file.deactivateInstance);
  EXPECT_FLOAT_EQ(damage.WallSkidThresh, static_cast<float>(file.wallSkidThresh));
  EXPECT_TRUE(TraceMessages().empty());
}

}  // namespace
