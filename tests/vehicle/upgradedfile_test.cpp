/*
 * Applies chosen upgrade levels to a car's definition file, stores the result as a memory file and
 * checks what a vehicle definition loads from it. The fixture builds two upgrade types, and the
 * cases pick a level of both by name before writing and loading. The memory file has one fixed
 * name, so it is deleted after a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/files/memoryfilestore.h"
#include "profile/content/upgradelist.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehiclefixture.h"

namespace {

constexpr const char* kMemoryName = "?|TEST000_H_D_V";

class UpgradedFileTest : public VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    UpgradeType weight;
    weight.name = "Weight";
    weight.levels.resize(3);
    weight.levels[1].hdv = {"[GENERAL]", "Mass*=1.1"};
    // Level 2 stands alone and is not added to level 1: from 1000 it gives 950, not 1100 - 50 =
    // 1050.
    weight.levels[2].hdv = {"[GENERAL]", "Mass-=50 CGHeight=0.3"};
    UpgradeType aero;
    aero.name = "Aero";
    aero.levels.resize(2);
    aero.levels[1].hdv = {"[FRONTWING]", "FWDragParams=(0.1,0,0)"};
    list.types = {weight, aero};
  }
  void TearDown() override {
    // The store outlives the fixture, and the missing-source test relies on finding no file under
    // this name.
    memoryFileStore.Delete(kMemoryName);
    VehicleFixture::TearDown();
  }

  UpgradeList list;
  UpgradeSelection selection;
  VehicleDefinition definition;
  VehicleSetup setup;
};

TEST_F(UpgradedFileTest, ChosenLevelsAdjustTheDefinition) {
  const std::string car = Write("Car/Car.hdv", "[GENERAL]\nMass=1000\nCGHeight=0.25\n");
  struct Case {
    std::int32_t weight;
    std::int32_t aero;
    double mass;
    double cgHeight;
    bool frontWing;
  };
  const Case cases[] = {
      {0, 0, 1000.0, 0.25, false},
      {1, 0, 1000.0 * 1.1, 0.25, false},
      {2, 1, 950.0, 0.3, true},
      {7, 1, 1000.0, 0.25, true},  // a level the list does not have adds nothing
  };
  for (const Case& c : cases) {
    selection.SetLevel("Weight", c.weight);
    selection.SetLevel("Aero", c.aero);
    ASSERT_TRUE(list.WriteUpgradedFile(selection, car.c_str(), kMemoryName));
    // A fresh definition keeps a front wing or mass from the previous case from passing as this
    // one's.
    definition = VehicleDefinition();
    ASSERT_EQ(definition.Load(kMemoryName, setup, car.c_str(), VehicleDefinition::kReadDefinition), 0);
    EXPECT_DOUBLE_EQ(definition.Mass, c.mass) << c.weight;
    EXPECT_EQ(definition.CGHeight, c.cgHeight) << c.weight;
    EXPECT_EQ(definition.FrontWingPresent, c.frontWing) << c.aero;
  }
}

TEST_F(UpgradedFileTest, MissingSourceWritesNothing) {
  const std::string missing = config.VehiclesDir + "Car/None.hdv";
  EXPECT_FALSE(list.WriteUpgradedFile(selection, missing.c_str(), kMemoryName));
  EXPECT_TRUE(Traced("Could not open " + missing));
  EXPECT_FALSE(memoryFileStore.Delete(kMemoryName));  // never created
}

}  // namespace
