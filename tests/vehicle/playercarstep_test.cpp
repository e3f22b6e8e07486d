// The player's car on its full physics: loading the sample car, standing
// still on level ground, and a scripted drive that must stay finite and
// repeat bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "playercarrig.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/links/inputlink.h"

namespace {

constexpr double kStep = 1.0 / 360.0;

// A driver following a fixed programme of throttle, brake, gears and steering.
class ScriptedDriver : public VehicleInput {
 public:
  void GetInputsAt(double /*stepLength*/, PlayerInputs& out, double endTime) override {
    out = PlayerInputs{};
    out.brake = 0.0f;
    const double t = endTime;
    if (t < 4.0) {  // the engine starts with the brakes on
      out.brake = 1.0f;
      return;
    }
    if (t < 4.5) {  // first gear with the clutch down
      out.gear = 1;
      out.clutch = 1.0f;
      out.brake = 1.0f;
      return;
    }
    out.clutch = static_cast<float>(std::clamp((5.5 - t) / 1.0, 0.0, 1.0));
    out.throttle = t < 16.0 ? (t < 5.5 ? 0.5f : 1.0f) : (t < 19.0 ? 0.0f : 0.6f);
    if (t >= 16.0 && t < 18.0) out.brake = 0.6f;
    static constexpr double kShifts[] = {7.0, 9.5, 12.5};
    out.gear = 1;
    for (double at : kShifts) out.gear += t >= at ? 1 : 0;
    if (t >= 16.0) out.gear = std::max(2, out.gear - static_cast<int>((t - 16.0) / 0.8));
    if (t >= 24.0 && t < 27.0) out.steering = static_cast<float>(0.08 * std::sin((t - 24.0) * 2.0943951));
  }
};

std::uint64_t HashDouble(std::uint64_t h, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int k = 0; k < 8; ++k) {
    h ^= (bits >> (8 * k)) & 0xffu;
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t HashState(const HDVehicle& car) {
  std::uint64_t h = 1469598103934665603ull;
  for (const RigidBody& body : car.model.bodies) {
    for (double v : {body.position.x, body.position.y, body.position.z, body.velocity.x, body.velocity.y,
                     body.velocity.z, body.angularVelocity.x, body.angularVelocity.y, body.angularVelocity.z})
      h = HashDouble(h, v);
  }
  for (const HDWheel& w : car.wheels) h = HashDouble(h, w.spin);
  h = HashDouble(h, car.engineSpeed);
  return HashDouble(h, car.engine.fuel);
}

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
  ASSERT_TRUE(rig.Load());
  StepFor(5.0);
  double load = 0.0;
  for (const HDWheel& w : rig.car.wheels) load += w.load;
  const double weight = rig.TotalMass() * 9.81;
  EXPECT_NEAR(load, weight, 0.01 * weight);
  EXPECT_LT(rig.car.chassis->velocity.Length(), 1e-3);
  ASSERT_NE(rig.car.driverHead, nullptr);
  EXPECT_GT(rig.car.head.Count(), 0);
  EXPECT_LT(rig.car.driverHead->velocity.Length(), 1e-2);
  EXPECT_FALSE(rig.car.step.groundContact) << "the undertray stays clear of the ground";
}

// The hash every build must reach after the scripted drive: a change of
// compiler, flags or libm that moves a single bit shows here. Update it only
// for a deliberate change of the player car's physics.
constexpr std::uint64_t kScriptedDriveHash = 0x67dee357bd9bb483ull;

TEST_F(PlayerCarStepTest, AScriptedDriveStaysFiniteAndRepeatsBitForBit) {
  ScriptedDriver driver;
  LinkRegistration<VehicleInput> driverLink{driver};
  std::uint64_t first = 0;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    stepCount = 0;
    randomSource.Fill(7, 7);  // the starter's timing draws from the shared tables
    ASSERT_TRUE(rig.Load());
    StepFor(30.0);
    EXPECT_TRUE(Finite(rig.car.chassis->position));
    EXPECT_LE(maxSubSteps, 728);
    EXPECT_FALSE(rig.car.step.nonFiniteTraced);
    if (run == 0) first = HashState(rig.car);
    else EXPECT_EQ(HashState(rig.car), first);
  }
  EXPECT_EQ(first, kScriptedDriveHash) << std::hex << "0x" << first;
  // The car drove off under its own engine.
  EXPECT_LT(rig.car.chassis->position.z, -100.0);
}

}  // namespace
