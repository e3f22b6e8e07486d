// The player's car on its full physics: loading the sample car, standing
// still on level ground, and a scripted drive that must stay finite and
// repeat bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "playercarscript.h"
#include "tempfolder.h"
#include "testtrace.h"

namespace {

constexpr double kStep = 1.0 / 360.0;

bool Finite(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class PlayerCarStepTest : public ::testing::Test {
 protected:
  void StepFor(double seconds) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      ++stepCount;
      rig.car.PhysicsStep(stepCount * kStep);
      maxSubSteps = std::max(maxSubSteps, rig.car.step.subSteps);
    }
  }

  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  PlayerCarRig rig;
  std::int64_t stepCount = 0;
  std::int32_t maxSubSteps = 0;
};

TEST_F(PlayerCarStepTest, TheSampleCarStandsOnItsTyresAndItsHeadSettles) {
  ASSERT_TRUE(rig.built);
  randomSource.Fill(7, 7);  // the same starter timing in every run
  ASSERT_TRUE(rig.Load());
  StepFor(5.0);
  double load = 0.0;
  for (const HDWheel& w : rig.car.wheels) load += w.load;
  const double weight = rig.TotalMass() * 9.81;
  EXPECT_NEAR(load, weight, 0.01 * weight);
  EXPECT_LT(rig.car.chassis->velocity.Length(), 1e-2) << "only the idling engine stirs it";
  ASSERT_NE(rig.car.driverHead, nullptr);
  EXPECT_GT(rig.car.head.Count(), 0);
  EXPECT_LT(rig.car.driverHead->velocity.Length(), 1e-2);
  EXPECT_FALSE(rig.car.step.groundContact) << "the undertray stays clear of the ground";
}

TEST_F(PlayerCarStepTest, AScriptedDriveStaysFiniteAndRepeatsBitForBit) {
  std::uint64_t first = 0;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::uint64_t hash = DriveScript(rig, maxSubSteps);
    ASSERT_NE(hash, 0u);
    EXPECT_TRUE(Finite(rig.car.chassis->position));
    EXPECT_LE(maxSubSteps, 728);
    EXPECT_FALSE(rig.car.step.nonFiniteTraced);
    if (run == 0) first = hash;
    else EXPECT_EQ(hash, first);
  }
  EXPECT_EQ(first, kScriptedDriveHash) << std::hex << "0x" << first;
  // The car drove off under its own engine.
  EXPECT_LT(rig.car.chassis->position.z, -100.0);
}

}  // namespace
