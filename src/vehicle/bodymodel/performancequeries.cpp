// The AI's questions to the performance tables: curve speed, braking and
// acceleration limits at a speed on a curve.
#include <algorithm>
#include <cmath>

#include "foundation/math/quotientbelow.h"
#include "foundation/math/roundtoeven.h"
#include "vehicle/bodymodel/tablelookup.h"
#include "vehicle/car/vehicle.h"

namespace {

constexpr float kTopSpeed = 128.0f;
constexpr float kReferenceAirSpeed = 62.5428f;
// The window walk moves at most this often (a NaN surplus would never settle).
constexpr int kMaxWindowMoves = 32;

// The lateral demand and vertical load at speed v on the curve.
struct CurveLoad {
  float demand = 0.0f;  // o
  float load = 0.0f;    // n
};

// Inline, like the lateral capacity below: both lie on the speed planner's
// serial chain of braking limits.
[[gnu::always_inline]] inline CurveLoad LoadAt(float v, float mass, float downforce, float verticalCurvature,
                                               const Vector3& gravity, float curvature) {
  const float v2 = v * v;
  return {(curvature * v2 - gravity.x) * mass, v2 * downforce - mass * (v2 * verticalCurvature + gravity.y)};
}

// The lateral capacity for a demand: table A for a negative demand, else B.
[[gnu::always_inline]] inline float Lateral(const PerformanceTables& t, const CurveLoad& c) {
  return c.demand < 0.0f ? LookupTable15(t.lateralRight.entries, t.lateralRight.scale, c.load)
                         : LookupTable15(t.lateralLeft.entries, t.lateralLeft.scale, c.load);
}

}  // namespace

float Vehicle::AISpeedLookup(float verticalCurvature, const Vector3& gravity, float curvature, float grip) const {
  const PerformanceTables& t = body.tables;
  const float k = speedFactor;
  const auto surplus = [&](float v) {
    const CurveLoad c = LoadAt(v, mass, t.downforce, verticalCurvature, gravity, curvature);
    const float q = grip * k / (v + k);
    return c.demand < 0.0f ? c.demand + q * Lateral(t, c) : q * Lateral(t, c) - c.demand;
  };
  const float start = std::min(LookupTable15(t.curveSpeed.entries, t.curveSpeed.scale, std::fabs(curvature)), 124.0f);
  float g = RoundToEven(start) - 4.0f;
  float h = g + 8.0f;
  if (!(g >= 0.0f)) {
    g = 0.0f;
    h = 8.0f;
  }
  // Each move keeps one end of the window (or takes the old upper end as its
  // lower one), so that end's surplus is carried over rather than worked out
  // again; the same speed gives the same surplus.
  float sg = surplus(g);
  float sh = surplus(h);
  for (int move = 0; move < kMaxWindowMoves; ++move) {
    if (std::isnan(sg) || std::isnan(sh)) return 0.0f;
    if ((sg <= 0.0f && sh >= 0.0f) || (sg >= 0.0f && sh <= 0.0f)) {
      if (sg == sh) return (g + h) * 0.5f;
      return g + (h - g) * sg / (sg - sh);
    }
    if (sg < 0.0f) {
      if (sh <= sg) {
        if (g == 0.0f) return 0.0f;
        h = g;
        sh = sg;
        g -= 16.0f;
        if (g < 0.0f) {
          g = 0.0f;
          h = 8.0f;
          sh = surplus(h);
        }
        sg = surplus(g);
      } else {
        if (h >= kTopSpeed) return kTopSpeed;
        h = std::min(h + 16.0f, kTopSpeed);
        sh = surplus(h);
      }
    } else {
      if (sh > sg || h >= kTopSpeed) return kTopSpeed;
      g = h;
      sg = sh;
      h = std::min(h + 16.0f, kTopSpeed);
      sh = surplus(h);
    }
  }
  return 0.0f;
}

float Vehicle::AICurveSpeed(float radius, float grip) const {
  const PerformanceTables& t = body.tables;
  const float speed = LookupTable15(t.curveSpeed.entries, t.curveSpeed.scale, radius != 0.0f ? 1.0f / radius : 0.0f);
  return grip == 1.0f ? speed : speed * std::sqrt(std::max(grip, 0.0f));
}

float Vehicle::AIBrakingLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                              float grip) const {
  const PerformanceTables& t = body.tables;
  const CurveLoad c = LoadAt(speed, mass, t.downforce, verticalCurvature, gravity, curvature);
  const float l = std::fabs(c.demand);
  const float q = grip * speedFactor / (speed + speedFactor);
  const float u = q * Lateral(t, c);
  float capacity = 0.0f;
  if (u * u > l * l)
    capacity = LookupTable15(t.braking.entries, t.braking.scale, c.load) * q * std::sqrt(u * u - l * l) / u * inverseMass;
  return gravity.z + std::min(LookupTable32(t.deceleration.entries, t.deceleration.scale, speed), capacity) +
         t.dragTerm * inverseMass * speed * speed;
}

float Vehicle::AICornerLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                             float grip) const {
  const PerformanceTables& t = body.tables;
  const BodyParameters& p = body.params;
  const CurveLoad c = LoadAt(speed, mass, t.downforce, verticalCurvature, gravity, curvature);
  const float l = std::fabs(c.demand);
  const float q = grip * speedFactor / (speed + speedFactor);
  const float j = q * Lateral(t, c);

  float drive = 0.0f;
  if (p.forwardGears >= 1 && t.meanRollingRadius > 0.0f) {
    std::int32_t gear = p.forwardGears;
    // The lowest gear whose engine speed stays below the launch cap.
    for (std::int32_t g = 1; g <= p.forwardGears; ++g) {
      if (QuotientBelow(speed * 1.015f * p.gearRatios[static_cast<std::size_t>(g)], t.meanRollingRadius, p.launchCap)) {
        gear = g;
        break;
      }
    }
    const float ratio = p.gearRatios[static_cast<std::size_t>(gear)];
    const float w = speed * 1.015f * ratio / t.meanRollingRadius;
    const float torqueAt = w >= p.revLimit ? EngineTorque(p.revLimit, 0.0f, kReferenceAirSpeed)
                                           : EngineTorque(w, 1.0f, kReferenceAirSpeed);
    float inertia = 0.0f;
    for (const BodyWheelParameters& wp : p.wheels) inertia += wp.baseInertia;
    const float divisor = inertia * 0.5f + ratio * ratio * p.drivetrainInertia + t.meanRollingRadius * mass;
    drive = divisor != 0.0f ? torqueAt * ratio / divisor : 0.0f;
  }
  float traction = 0.0f;
  if (j * j > l * l) {
    const float w = std::sqrt(j * j - l * l) / j;
    const float limit = w < 1.0f ? drive * (0.4f * std::sqrt(w) + 0.6f) : drive;
    traction = std::min(LookupTable15(t.traction.entries, t.traction.scale, c.load) * inverseMass * w * q, limit);
  }
  float rolling = 0.0f;
  for (const BodyWheelParameters& wp : p.wheels) rolling += wp.rollingResistance * 0.25f;
  const float inverseRadius = t.meanRollingRadius > 0.0f ? 1.0f / t.meanRollingRadius : 0.0f;
  return traction -
         ((rolling * c.load + (p.frontBrakeBase + p.rearBrakeBase) * 2.0f) * inverseRadius +
          (p.dragCoefficient * speed * speed + l * 0.03f)) *
             inverseMass -
         gravity.z;
}
