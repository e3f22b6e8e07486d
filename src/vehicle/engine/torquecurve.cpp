#include "vehicle/engine/torquecurve.h"

#include <algorithm>
#include <cmath>

#include "vehicle/engine/enginedefinition.h"

namespace {

// Interpolates (or extrapolates) linearly between two points at speed r.
// Points of equal speed give the later point's torques.
void Interpolate(const TorquePoint& from, const TorquePoint& to, double r, double& brake, double& throttle) {
  const double span = to.speed - from.speed;
  if (span == 0.0) {
    brake = to.brake;
    throttle = to.throttle;
    return;
  }
  const double t = (r - from.speed) / span;
  brake = from.brake + t * (to.brake - from.brake);
  throttle = from.throttle + t * (to.throttle - from.throttle);
}

// The factor of the torque and power shaping at speed r: a bell around the
// speed of peak power, raising power near it and torque below it.
double ShapingFactor(const EngineDefinition& engine, int count, double r) {
  int peakTorque = 0, peakPower = 0;
  for (int i = 1; i < count; ++i) {
    const TorquePoint& point = engine.RPMTorque[static_cast<std::size_t>(i)];
    if (point.throttle > engine.RPMTorque[static_cast<std::size_t>(peakTorque)].throttle) peakTorque = i;
    const TorquePoint& best = engine.RPMTorque[static_cast<std::size_t>(peakPower)];
    if (point.speed * point.throttle > best.speed * best.throttle) peakPower = i;
  }
  const double p = engine.RPMTorque[static_cast<std::size_t>(peakTorque)].speed;
  const double q = engine.RPMTorque[static_cast<std::size_t>(peakPower)].speed;
  const double width = (q - p + 0.12 * q) / 2.0;
  if (width == 0.0) return 1.0;  // no width: no shaping
  const double g = std::exp(-(r - q) * (r - q) / (2.0 * width * width));
  const double h = r <= q ? 1.0 - g : 0.0;
  return g * (engine.GeneralPowerMult - 1.0) + h * (engine.GeneralTorqueMult - 1.0) + 1.0;
}

}  // namespace

void TorqueCurve::Evaluate(const EngineDefinition& engine, double speed, double ram, double boost,
                           double& brakeTorque, double& throttleTorque) {
  brakeTorque = 0.0;
  throttleTorque = 0.0;
  const int count = std::clamp(engine.RPMTorqueCount, 0, EngineDefinition::kMaxTorquePoints);
  if (count == 0) return;
  const auto& points = engine.RPMTorque;
  if (count == 1) {
    brakeTorque = points[0].brake;
    throttleTorque = points[0].throttle;
    return;
  }

  const double r = engine.TorqueCurveShift != 0.0 ? speed / engine.TorqueCurveShift : speed;
  int above = 0;
  while (above < count && !(points[static_cast<std::size_t>(above)].speed > r)) ++above;
  const int upper = above == 0 ? 1 : (above == count ? count - 1 : above);
  double b = 0.0, t = 0.0;
  Interpolate(points[static_cast<std::size_t>(upper - 1)], points[static_cast<std::size_t>(upper)], r, b, t);

  if (engine.GeneralEngineBrakeMult != 1.0) {
    if (b < 0.0) b *= engine.GeneralEngineBrakeMult;
    if (t < 0.0 && r < 200.0) t *= engine.GeneralEngineBrakeMult;
  }
  if (b > t) b = t = (b + t) / 2.0;
  if ((engine.GeneralTorqueMult != 1.0 || engine.GeneralPowerMult != 1.0) && t > 0.0) {
    t *= ShapingFactor(engine, count, r);
  }
  const double ramTorque = engine.RamEffects[2];
  const double ramPower = engine.RamEffects[3];
  if (t + b > 0.0) t = (1.0 + ram * ramTorque) * (1.0 + boost * engine.BoostTorque) * (b + t) - b;
  t += r * (ram * ramPower + boost * engine.BoostPower);

  // Content values at the edge of the double range must not reach the physics
  // as infinities or NaN.
  brakeTorque = std::isfinite(b) ? b : 0.0;
  throttleTorque = std::isfinite(t) ? t : 0.0;
}
