#pragma once
// The performance a car of friction coefficient mu shows on a line: what the
// driver's queries answer for a car without its own AI tables (the stand-in
// car of the tests, and the program's cars until their tables are read).
#include <algorithm>
#include <cmath>

namespace FrictionLimits {

constexpr float kGravity = 9.81f;
// The fastest any query answers.
constexpr float kTopSpeed = 90.0f;

// The speed for a corner of that radius (0 or less: a straight).
inline float CornerSpeed(float mu, float radius, float gripScale) {
  if (!(radius > 0.0f)) return kTopSpeed;
  return std::min(kTopSpeed, std::sqrt(mu * kGravity * radius * std::max(gripScale, 0.0f)));
}
// The speed on a line of that lateral curvature (1/m) and grip.
inline float LineSpeed(float mu, float curvature, float grip) {
  const float c = std::fabs(curvature);
  return c > 0.0f ? std::min(kTopSpeed, std::sqrt(mu * kGravity * std::max(grip, 0.0f) / c)) : kTopSpeed;
}
// The longitudinal acceleration left inside the friction circle at that speed.
inline float AccelerationLeft(float mu, float speed, float curvature, float grip) {
  const float limit = mu * kGravity * std::max(grip, 0.0f);
  const float lateral = speed * speed * std::fabs(curvature);
  return std::sqrt(std::max(0.0f, limit * limit - lateral * lateral));
}

}  // namespace FrictionLimits
