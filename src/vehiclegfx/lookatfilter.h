#pragma once
// LookAtFilter: the point a following camera looks at, trailing the car it
// follows like a damped spring with a dead zone, leaning out of corners by
// the car's sideways acceleration. One filter serves whichever car is
// followed; it starts afresh on another car, when the point strays too far
// or after a long jump in time.
#include <cstdint>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"

class LookAtFilter {
 public:
  // A larger time step jumps rather than stepping the spring through it.
  static constexpr std::int32_t kMaxSubSteps = 50;

  // The car's body position, velocity and orientation, the camera's
  // position; returns the point to look at.
  Vector3 Step(std::int32_t slot, float dt, const Vector3& body, const Vector3& velocity, const Matrix3& orientation,
               const Vector3& camera);

  std::int32_t Slot() const { return slot_; }

 private:
  void Restart(std::int32_t slot, const Vector3& reference, const Vector3& velocity);

  std::int32_t slot_ = -1;
  Vector3 acceleration_;
  Vector3 position_;
  Vector3 velocity_;
  Vector3 previousReference_;
  Vector3 previousCarVelocity_;
};
