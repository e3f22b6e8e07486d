// The steering target the force feedback pulls the wheel towards: the angle
// at which the loaded front tyres would run straight along their motion,
// turned into the axis position that steers there.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "physics/rigidbody.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// Enough halvings of the whole axis range to get far below the tolerance;
// a curve that is not monotone cannot keep the search going beyond it.
constexpr int kMaxHalvings = 32;
constexpr double kTolerance = 0.02;

}  // namespace

double BisectAxisCurve(const std::function<double(double)>& curve, double target) {
  if (!std::isfinite(target)) return 0.0;
  double low = -1.0;
  double high = 1.0;
  double previous = 0.0;
  double position = 0.0;
  for (int i = 0; i < kMaxHalvings; ++i) {
    position = (low + high) * 0.5;
    if (i > 0 && std::fabs(position - previous) < kTolerance) break;
    previous = position;
    if (curve(position) < target)
      low = position;
    else
      high = position;
  }
  return position;
}

double HDVehicle::GetSteeringFeedback(const SteeringAxisBinding& binding) const {
  if (!binding.steeringAxis || chassis == nullptr) return 0.0;
  const double lock = effectiveLockRatio * fullLock;
  if (!(lock > 0.0)) return 0.0;
  // Each front tyre's travel direction in the chassis frame, weighted by the
  // load it carries (the car drives towards -z).
  double weighted = 0.0;
  double load = 0.0;
  for (int i = 0; i < 2; ++i) {
    const HDWheel& w = wheels[static_cast<std::size_t>(i)];
    if (w.wheelBody == nullptr || w.detached != 0 || !(w.load > 0.0)) continue;
    const Vector3d& v = w.wheelBody->velocity;
    const double lateral = Dot(v, chassis->orientation.Column(0));
    const double longitudinal = Dot(v, chassis->orientation.Column(2));
    if (lateral == 0.0 && longitudinal == 0.0) continue;
    weighted += std::atan2(-lateral, -longitudinal) * w.load;
    load += w.load;
  }
  if (!(load > 0.0)) return 0.0;
  const double angle = weighted / load;
  const double speed = chassis->velocity.Length();
  const double share = 1.0 - SpeedSensitiveShare(choices.speedSensitiveSteering, speed);
  if (!(share > 0.0)) return 0.0;
  const double input = std::clamp(angle / (lock * share), -1.0, 1.0) * binding.sign;
  VehicleInput& device = Linked<VehicleInput>();
  const double position = BisectAxisCurve([&device](double p) { return device.SteeringAxisCurve(p); }, input);
  return (position - binding.deflection) * binding.gain;
}
