// What the AI driver reads of the car's drive against its drag: the engine's
// torques at the wheels with the throttle closed and open, and the tow of
// the car ahead, and how near each tyre is to its grip.
#include <algorithm>
#include <cmath>

#include "vehicle/bodymodel/tablelookup.h"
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

float Vehicle::TractionRatio() const {
  // Each driven tyre carries its share of the closed-throttle drive beside
  // its own force; the ratio is the force it is asked for over its grip.
  const DriveTerms d = Drive(*this);
  const float share = body.params.driveLayout == 1 ? 0.25f : 0.5f;
  std::array<float, 4> ratio{};
  for (std::size_t w = 0; w < ratio.size(); ++w) {
    const BodyWheelState& state = body.wheels[w];
    const float grip = state.load * state.tyreGrip * state.surfaceGrip;
    const float drive = DrivenShare(w) > 0.0f ? share * d.g * std::fabs(d.f0) : 0.0f;
    const float asked = std::sqrt(state.longForce * state.longForce + state.latForce * state.latForce) + drive;
    ratio[w] = grip > 0.0f ? asked / grip : 0.0f;
  }
  return std::clamp(MaxOfFour(ratio[0], ratio[1], ratio[2], ratio[3]), 0.0f, 1.0f);
}

float Vehicle::WheelGripUse(std::size_t w) const {
  if (w >= body.wheels.size()) return 1.0f;
  const float r = body.wheels[w].forceRatio;
  return r > 1.0f ? 1.0f / r : 1.0f;
}

float Vehicle::WheelSlideRatio(std::size_t w) const { return w < body.wheels.size() ? body.wheels[w].forceRatio : 0.0f; }
