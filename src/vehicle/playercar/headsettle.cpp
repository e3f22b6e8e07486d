// The driver's head at rest in a standing car, and its offset from rest
// for the cockpit view.
#include <algorithm>
#include <cmath>

#include "physics/rigidbody.h"
#include "vehicle/playercar/headphysics.h"

namespace {

// At full steps this caps the search at 65536 / 360, about 182 seconds of simulated time.
constexpr std::int32_t kMaxSettleSteps = 65536;
constexpr double kHalfStep = 1.0 / 720.0;
constexpr double kFullStep = 1.0 / 360.0;
constexpr double kGravity = -9.81;

void HeadForces(const HeadPhysics& head, RigidBody& body, const RigidBody& chassis) {
  body.force = {0.0, kGravity * body.mass, 0.0};
  body.torque = {};
  head.ApplySpringForces(chassis);
}

// The limits scale with mass and the smallest inertia, so they bound acceleration: a 5 kg body
// passes below 5e-5 of net force.
bool AtRest(const RigidBody& body) {
  const double smallest = std::min({body.inertia.x, body.inertia.y, body.inertia.z});
  const double f = 1e-5 * body.mass;
  const double t = 1e-5 * smallest;
  return body.velocity.LengthSquared() < 1e-10 && body.angularVelocity.LengthSquared() < 1e-10 &&
         body.force.LengthSquared() < f * f && body.torque.LengthSquared() < t * t;
}

}  // namespace

// Runs the real body forward until it rests, then puts its state back, so only restPosition
// changes, and only on success.
bool HeadPhysics::Settle(const RigidBody& chassis) {
  if (body == nullptr) return false;
  RigidBody& b = *body;
  const Vector3d startPosition = b.position;
  const Matrix3d startOrientation = b.orientation;
  const Vector3d startVelocity = b.velocity;
  const Vector3d startAngular = b.angularVelocity;
  bool rested = false;
  for (std::int32_t i = 0; i < kMaxSettleSteps && !rested; ++i) {
    HeadForces(*this, b, chassis);
    b.Integrate(kHalfStep);
    HeadForces(*this, b, chassis);
    const double f = b.Reintegrate(kFullStep);
    // A fraction below 1 rejects the full step: it is undone and both stages are repeated at that
    // fraction, with forces taken anew from the reverted state.
    if (f < 1.0) {
      b.RevertStep();
      HeadForces(*this, b, chassis);
      b.Integrate(kHalfStep * f);
      HeadForces(*this, b, chassis);
      b.Reintegrate(kFullStep * f);
    }
    // The step moved the body, so AtRest needs the forces of the new pose.
    HeadForces(*this, b, chassis);
    rested = AtRest(b);
  }
  if (rested) {
    Vector3d offset;
    Vector3d rotation;
    GetOffset(chassis, offset, rotation, false);
    // Moves the reference onto the settled point: rest 0.50 with offset -0.02 becomes 0.48, where
    // GetOffset then reads zero.
    restPosition += offset;
  }
  b.position = startPosition;
  b.orientation = startOrientation;
  b.velocity = startVelocity;
  b.UpdateWorldInertia();
  b.SetAngularVelocity(startAngular);
  b.force = b.torque = {};
  return rested;
}

void HeadPhysics::GetOffset(const RigidBody& chassis, Vector3d& offset, Vector3d& rotation, bool clamp) const {
  offset = rotation = {};
  if (body == nullptr) return;
  offset = chassis.orientation.TransformTransposed(body->position - chassis.position) - restPosition;
  Matrix3d relative;
  relative.TransposeMultiply(chassis.orientation, body->orientation);
  relative.ToEuler(rotation);
  rotation -= restOrientation;
  if (!clamp) return;
  // std::clamp needs low <= high; the inner max makes reversed limits collapse to the minimum.
  offset = {std::clamp(offset.x, MinPos.x, std::max(MinPos.x, MaxPos.x)),
            std::clamp(offset.y, MinPos.y, std::max(MinPos.y, MaxPos.y)),
            std::clamp(offset.z, MinPos.z, std::max(MinPos.z, MaxPos.z))};
  rotation = {std::clamp(rotation.x, MinOri.x, std::max(MinOri.x, MaxOri.x)),
              std::clamp(rotation.y, MinOri.y, std::max(MinOri.y, MaxOri.y)),
              std::clamp(rotation.z, MinOri.z, std::max(MinOri.z, MaxOri.z))};
}
