/*
 * Smooths the point a camera looks at by pulling it towards the car with a damped spring,
 * integrated in small substeps. Each step derives a reference point and a sideways acceleration
 * from the car's motion, then either restarts on them or moves the stored point towards them. The
 * car velocity and reference of one call are the starting values of the next, so calls must follow
 * each other in time order.
 */
#include "vehiclegfx/lookatfilter.h"

#include <algorithm>
#include <cmath>

namespace {

// The spring's strength (its damping is critical) and the filtered
// acceleration's rate.
constexpr float kSpring = 10.0f;
constexpr float kAccelerationRate = 10.0f;
constexpr float kDeadZone = 0.8f;
constexpr float kStrayDistance = 25.0f;
constexpr float kMaxAcceleration = 60.0f;
constexpr float kAccelerationLean = 1.1f;
// The point moves away from the camera by about this share of the speed.
constexpr float kSpeedLead = 0.01f;

}  // namespace

void LookAtFilter::Restart(std::int32_t slot, const Vector3& reference, const Vector3& velocity) {
  slot_ = slot;
  acceleration_ = {};
  position_ = reference;
  velocity_ = velocity;
}

Vector3 LookAtFilter::Step(std::int32_t slot, float dt, const Vector3& body, const Vector3& velocity,
                           const Matrix3& orientation, const Vector3& camera) {
  Vector3 reference = body;
  const float lead = kSpeedLead * velocity.LengthSquared();
  const float q = (body.x - camera.x) * (body.x - camera.x) + (body.z - camera.z) * (body.z - camera.z);
  // The push works out at a tenth of the speed: at speed 20 lead is 4, so with the camera less
  // than 2 away horizontally the reference moves about 2 beyond the body.
  if (lead > q) {
    const float s = std::sqrt(lead / (q + 0.001f));
    reference.x = body.x + (body.x - camera.x) * s;
    reference.z = body.z + (body.z - camera.z) * s;
  }
  const Vector3 side{orientation.m[0][0], orientation.m[1][0], orientation.m[2][0]};
  // After a change of car the previous velocity is still the other car's, but Restart then zeroes
  // the acceleration and this value goes unused.
  Vector3 lateral = side * (velocity - previousCarVelocity_).Dot(side);
  if (std::abs(dt) > 0.0f) lateral *= 1.0f / std::abs(dt);
  const float size = lateral.Length();
  if (size > kMaxAcceleration) lateral *= kMaxAcceleration / size;
  lateral *= kAccelerationLean;

  // A dt of 0.02 gives 3 substeps; 0.5 gives 51, over the limit, and restarts.
  const int steps = RoundFloatToInt(std::abs(dt) * 100.0f) + 1;
  if (slot != slot_ || !std::isfinite(dt) || steps > kMaxSubSteps) {
    Restart(slot, reference, velocity);
  } else {
    const float h = dt / static_cast<float>(steps);
    const float absH = std::abs(h);
    for (int i = 1; i <= steps; ++i) {
      const float share = static_cast<float>(i) / static_cast<float>(steps);
      const Vector3 target = previousReference_ + (reference - previousReference_) * share;
      const Vector3 targetVelocity = previousCarVelocity_ + (velocity - previousCarVelocity_) * share;
      Vector3 e = target - position_;
      const float length = e.Length();
      if (length > kStrayDistance) {
        position_ = reference;
        velocity_ = velocity;
        break;
      }
      // Shortens the error by the dead zone: a length of 2 becomes 1.2, and anything up to 0.8
      // gives no pull.
      if (length > 0.0f) e *= std::max(length - kDeadZone, 0.0f) / length;
      acceleration_ += (lateral - acceleration_) * (absH * kAccelerationRate);
      const Vector3 change = acceleration_ * absH + (targetVelocity - velocity_) * (2.0f * std::sqrt(kSpring) * absH) +
                             e * (kSpring * h);
      // Moves by the mean of the old and new velocity, so it must run before velocity_ is updated.
      position_ += (velocity_ + change * 0.5f) * h;
      velocity_ += change;
    }
  }
  // Restart leaves these two alone, so they are stored on every path.
  previousCarVelocity_ = velocity;
  previousReference_ = reference;
  return position_;
}
