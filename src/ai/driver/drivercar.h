#pragma once
// DriverCar: the car as its computer driver reads and commands it: the
// reference point and motion, the steering lock and the performance queries
// of the car's AI tables. The program adapts the slot's vehicle; tests and
// benchmarks drive a kinematic stand-in.
#include <cstdint>

#include "foundation/math/vector3.h"

class Waypoint;

class DriverCar {
 public:
  virtual ~DriverCar() = default;

  virtual Vector3 Position() const = 0;
  virtual Vector3 Velocity() const = 0;
  virtual Vector3 Acceleration() const { return {}; }
  // Radians; the heading is (-sin yaw, sin pitch, -cos yaw).
  virtual float Yaw() const = 0;
  virtual float Pitch() const { return 0.0f; }
  // Radians at full lock.
  virtual float SteerLock() const = 0;
  // -1 unused, 0 the local player, 1 the AI, 2 a remote driver.
  virtual std::int32_t ControlKind() const { return 1; }
  // In the world (loaded and shown).
  virtual bool Present() const { return true; }
  virtual bool IsSafetyCar() const { return false; }
  // How fast the car may take a bend of this radius; a grip scale g other
  // than 1 multiplies it by sqrt(g).
  virtual float AICornerSpeed(float radius, float gripScale) const = 0;
  // The highest speed the car holds on a line of that geometry and grip.
  virtual float AISpeedLookup(float verticalCurvature, const Vector3& gravity, float curvature,
                              float grip) const = 0;
  // The longitudinal acceleration still left at that speed on such a line.
  virtual float AICornerLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                              float grip) const = 0;
  // Four entries, FL, FR, RL, RR: how much grip each tyre has (near 1 when
  // fully gripping) and how much it slides (over 1 once it lets go).
  virtual float TractionRatio(int /*wheel*/) const { return 1.0f; }
  virtual float SlideRatio(int /*wheel*/) const { return 1.0f; }
  // The waypoint the car itself last found nearest; null for none.
  virtual Waypoint* NearestWaypoint() { return nullptr; }
  // The driver's commands of this update, each already finite and in range.
  virtual void SetControls(float /*steer*/, float /*throttle*/, float /*brake*/) {}

  // --- What the states and the decision step read ----------------------------------
  // 0 sound, 1 damaged, 2 out of action.
  virtual std::int32_t DamageState() const { return 0; }
  virtual float Fuel() const { return 1.0f; }
  virtual std::int32_t WheelsAttached() const { return 4; }
  // The car stands in its garage.
  virtual bool InGarage() const { return false; }
  // Engine revs now, at the limiter and for a launch (the start holds them
  // between the last two).
  virtual float EngineRevs() const { return 0.0f; }
  virtual float RevLimit() const { return 0.0f; }
  virtual float LaunchRevs() const { return 0.0f; }
  virtual void StartEngine() {}
  // Brings the car to rest where it stands.
  virtual void Stop() {}
  // Current gear and the number of forward gears (top gear = the count).
  virtual std::int32_t Gear() const { return 1; }
  virtual std::int32_t ForwardGears() const { return 1; }
};
