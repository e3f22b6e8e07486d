#pragma once
// The scripted 30 s drive of the sample A9 GT (start, launch, shifts,
// braking, a lane change) and the hash of the car's state after it, which
// every build must reach bit for bit: the player car's tests and benchmark
// share them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "playercarrig.h"
#include "vehicle/links/inputlink.h"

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

inline std::uint64_t HashDouble(std::uint64_t h, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int k = 0; k < 8; ++k) {
    h ^= (bits >> (8 * k)) & 0xffu;
    h *= 1099511628211ull;
  }
  return h;
}

inline std::uint64_t HashState(const HDVehicle& car) {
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

// The hash every build must reach after the scripted drive: a change of
// compiler, flags or libm that moves a single bit shows here. Update it only
// for a deliberate change of the player car's physics.
inline constexpr std::uint64_t kScriptedDriveHash = 0x36a9ee4fa386443dull;
inline constexpr double kScriptedDriveSeconds = 30.0;

// Loads the car afresh and drives the script for its 30 s; the hash of the
// state after it, 0 when the car did not load. maxSubSteps receives the
// most sub-steps one step took.
inline std::uint64_t DriveScript(PlayerCarRig& rig, std::int32_t& maxSubSteps) {
  ScriptedDriver driver;
  LinkRegistration<VehicleInput> driverLink{driver};
  randomSource.Fill(7, 7);  // the starter's timing draws from the shared tables
  if (!rig.Load()) return 0;
  maxSubSteps = 0;
  const int steps = static_cast<int>(std::lround(kScriptedDriveSeconds * 360.0));
  for (int i = 1; i <= steps; ++i) {
    rig.car.PhysicsStep(i / 360.0);
    maxSubSteps = std::max(maxSubSteps, rig.car.step.subSteps);
  }
  return HashState(rig.car);
}
