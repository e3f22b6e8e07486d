// The values a car's definition holds for its computer driver travel from
// the vehicle, through the link the AI registers, into the driver of that
// car's slot: the speed bands that choose how far ahead it steers and the
// slip-reaction scales of its throttle control.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/aidriverfactory.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

class DefinitionValuesTest : public ::testing::Test {
 protected:
  AIDatabase database;
  AIDriverFactory drivers{database};
  LinkRegistration<SlotDriverFactory> factoryLink{drivers};
  LinkRegistration<VehicleAI> vehicleAILink{drivers};
  DynMan dynMan;
};

TEST_F(DefinitionValuesTest, ReachTheDriverOfThatSlotOnly) {
  Slot slot(dynMan);
  slot.SetId(5);
  Slot other(dynMan);
  other.SetId(6);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float speeds[8] = {8.0f, 16.4f, 24.6f, -3.0f, nan, 50.0f, 60.0f, 1.0e12f};
  const float slip[2] = {500.0f, 60.0f};
  Linked<VehicleAI>().SetDefinitionValues(slot, speeds, slip);

  const AIDriver* driver = drivers.field.Driver(5);
  ASSERT_NE(driver, nullptr);
  // Whole metres per second; a negative or missing value is no band at all,
  // a huge one stays a band the car never reaches.
  const float bands[8] = {8.0f, 16.0f, 25.0f, 0.0f, 0.0f, 50.0f, 60.0f, 1.0e6f};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(driver->AimBand(k), bands[k]) << k;
  EXPECT_EQ(driver->throttleScales[0], 500.0f);
  EXPECT_EQ(driver->throttleScales[1], 60.0f);

  const AIDriver* untouched = drivers.field.Driver(6);
  ASSERT_NE(untouched, nullptr);
  EXPECT_EQ(untouched->AimBand(0), 0.0f);
}

}  // namespace
