// The sample engine, gear and damage files of tests/vehicle/data (which also
// seed the fuzz targets) read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>

#include "companionfilesfixture.h"
#include "foundation/text/textreader.h"
#include "vehicle/damage/damagedefinition.h"
#include "vehicle/engine/enginedefinition.h"
#include "vehicle/engine/torquecurve.h"
#include "vehicle/gears/gearratios.h"

namespace {

const std::string kData = VELORA_TEST_DATA;

class SampleFilesTest : public CompanionFilesFixture {
 protected:
  // Copies a sample file into the car's folder and returns its path there.
  std::string Install(const std::string& sample) const {
    return Write("GTM/" + std::filesystem::path(sample).filename().string(), ReadWholeFile(kData + "/" + sample));
  }
};

TEST_F(SampleFilesTest, EngineFilesLoadByTheRestrictorFlag) {
  Install("engine/GTM_Engine.ini");
  Install("engine/GTM_Engine_RP.ini");
  const std::string vehicle = Write("GTM/gtm.hdv", "Normal=GTM_Engine\nRestrictorPlate=GTM_Engine_RP\n");
  for (const bool restrictor : {false, true}) {
    SCOPED_TRACE(restrictor);
    EngineDefinition engine;
    TextReader reader;
    ASSERT_TRUE(reader.Open(vehicle, 0, false));
    engine.Load(reader, vehicle, nullptr, EngineDefinition::kModeDefinition, restrictor);
    EXPECT_EQ(engine.RPMTorqueCount, restrictor ? 9 : 10);
    EXPECT_DOUBLE_EQ(engine.OptimumOilTemp, 378.16);
    double brake = 0.0, throttle = 0.0;
    TorqueCurve::Evaluate(engine, 5500 * std::numbers::pi / 30, 0, 0, brake, throttle);
    EXPECT_NEAR(throttle, restrictor ? 327.5 : 422.5, 1e-9);
  }
  EXPECT_TRUE(TraceMessages().empty());
}

TEST_F(SampleFilesTest, GearFileListsEveryPairInOrder) {
  GearRatios ratios;
  ASSERT_TRUE(ratios.Load(Install("gears/GTM_Gears.ini")));
  ASSERT_EQ(ratios.GearCount(), 15);
  ASSERT_EQ(ratios.FinalCount(), 5);
  for (int i = 1; i < ratios.GearCount(); ++i) EXPECT_GE(ratios.OverallRatio(i - 1, 0), ratios.OverallRatio(i, 0));
  EXPECT_EQ(ratios.GearFirst(0), 12);
  EXPECT_EQ(ratios.FinalSecond(0), 37);  // 37/9, the largest final drive
}

TEST_F(SampleFilesTest, DamageFileFillsWingsWheelsAndParts) {
  DamageDefinition damage;
  ASSERT_EQ(damage.Load(Install("damage/GTM_Damage.ini")), 0);
  EXPECT_FLOAT_EQ(damage.FrontWing.mass, 3.5f);
  EXPECT_FLOAT_EQ(damage.Wheels[3].spring, 3000.0f);
  EXPECT_FLOAT_EQ(damage.Parts[1].mass, 7.0f);
  EXPECT_FLOAT_EQ(damage.Parts[3].spring, 2500.0f);
  EXPECT_STREQ(damage.RLSuspIns.data(), "GTM_RL_SUSP");
  EXPECT_STREQ(damage.DeactivateInstance.data(), "GTM_HOOD");
  EXPECT_FLOAT_EQ(damage.WallSkidThresh, 12.0f);
}

}  // namespace
