// What the AI driver reads of the car's drive against its drag: the engine's
// torques at the wheels with the throttle closed and open, and the tow of
// the car ahead.
#include <algorithm>

#include "vehicle/car/vehicle.h"

namespace {

// The drive torques at the driven wheels: closed throttle (f0) and what
// full throttle adds (f1); g turns a wheel torque into a force.
struct DriveTerms {
  float f0 = 0.0f;
  float f1 = 0.0f;
  float g = 0.0f;
};

DriveTerms Drive(const Vehicle& car) {
  DriveTerms terms;
  const float radius = car.body.tables.meanRollingRadius;
  terms.g = radius > 0.0f ? 1.0f / radius : 0.0f;
  const float zero = car.EngineTorque(car.engineSpeed, 0.0f, car.body.intakeAirSpeed);
  const float full = car.EngineTorque(car.engineSpeed, 1.0f, car.body.intakeAirSpeed);
  terms.f0 = zero * car.gearRatioInUse;
  terms.f1 = (full - zero) * car.gearRatioInUse;
  return terms;
}

// The forward speed through the air behind the wake's flow.
float AirSpeed(const Vehicle& car) {
  const Vector3 axis{car.orientation.m[0][2], car.orientation.m[1][2], car.orientation.m[2][2]};
  return car.localVelocity.z - car.wakeMean.Dot(axis);
}

}  // namespace

float Vehicle::ZeroThrottleRatio() const {
  const DriveTerms d = Drive(*this);
  if (d.f1 == 0.0f) return 0.0f;
  return std::clamp(-d.f0 / d.f1, 0.0f, 1.0f);
}

float Vehicle::AirflowRatio() const {
  const DriveTerms d = Drive(*this);
  if (d.g == 0.0f || d.f1 == 0.0f) return 0.0f;
  const float w = AirSpeed(*this);
  return std::clamp((w * (w * body.params.dragCoefficient) / d.g - d.f0) / d.f1, 0.0f, 1.0f);
}

float Vehicle::AirflowGain() const {
  const float u = localVelocity.z;
  const float w = AirSpeed(*this);
  return (u * u - w * w) * body.params.dragCoefficient * inverseMass;
}
