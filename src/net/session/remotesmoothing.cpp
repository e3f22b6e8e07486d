/*
 * Moves the displayed pose of a remote car one fixed step per call. Follow first carries the shown
 * state along with the change between two network poses, then lets springs and dampers remove part
 * of the error that is left, and finally writes position and angles into the output record. The
 * shown pose and velocities persist between calls, so each step builds on the one before. When the
 * error is too large or the result is not finite, the network state replaces the shown one.
 */
#include "net/session/remotesmoothing.h"

#include <algorithm>
#include <cmath>

#include "app/multiplayeroptions.h"
#include "foundation/math/quaternion.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"

namespace {

using VSM = VehicleStateMessage;

// At 512 and a damping multiplier of 1 the damper is about 45.3, which over a 0.025 s step already
// takes out about 1.13 times the velocity error.
constexpr float kSpringCeiling = 512.0f;
constexpr float kResetPositionSpring = 30.0f;
constexpr float kResetOrientationSpring = 60.0f;

struct NetPose {
  Vector3 position;
  Vector3 velocity;
  Matrix3 orientation;
  Vector3 angularVelocity;
};

NetPose PoseOf(const VehicleMessage& record) {
  NetPose pose;
  pose.position = VSM::GetPosition(record);
  pose.velocity = VSM::UnpackLinearVelocity(record);
  Matrix3::FromAngles(VSM::GetOrientation(record), pose.orientation);
  // The record's angular velocity is turned by the car's orientation into world axes, the frame
  // the shown angular velocity is kept in.
  pose.orientation.Transform(VSM::UnpackAngularVelocity(record), pose.angularVelocity);
  return pose;
}

// Critical damping for unit mass when the multiplier is 1: a spring of 30 gives about 10.95.
float Damping(float spring) { return 2.0f * multiplayerOptions.dampingMultiplier.value * std::sqrt(spring); }

Vector3 PerAxis(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

bool Finite(const Matrix3& m) {
  for (const auto& row : m.m) {
    for (float v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

}  // namespace

void RemoteSmoothing::SetPositionSpring(float stiffness) {
  const float vertical = std::max(stiffness, multiplayerOptions.positionSpring.maxValue / 8.0f);
  positionSpring = {stiffness, vertical, stiffness};
  // Each axis is damped from its own stiffness, so the raised vertical spring keeps the same
  // damping ratio as the other two.
  positionDamping = {Damping(stiffness), Damping(vertical), Damping(stiffness)};
}

void RemoteSmoothing::Reset() {
  SetPositionSpring(kResetPositionSpring);
  orientationSpring = kResetOrientationSpring;
  orientationDamping = Damping(kResetOrientationSpring);
  shownPosition = {};
  shownVelocity = {};
  shownAngularVelocity = {};
  shownOrientation = Matrix3::Identity();
}

void RemoteSmoothing::Follow(const VehicleMessage& earlier, const VehicleMessage& now, float weight,
                             VehicleMessage& out) {
  const float h = kStep;
  const NetPose a = PoseOf(earlier);
  const NetPose b = PoseOf(now);
  const Vector3 offset = b.position - shownPosition;
  const float distance2 = offset.Dot(offset);
  // Written as a negated comparison so that a NaN distance also takes the jump. The record is left
  // alone here, since it already holds the network state.
  if (!(distance2 <= kSnapDistance * kSnapDistance)) {
    shownPosition = b.position;
    shownVelocity = b.velocity;
    shownOrientation = b.orientation;
    shownAngularVelocity = b.angularVelocity;
    return;
  }
  const MultiplayerOptions& options = multiplayerOptions;
  if (options.positionSpring.value == 0.0f) {
    shownPosition = b.position;
    shownVelocity = b.velocity;
  }
  if (options.orientationSpring.value == 0.0f) {
    shownOrientation = b.orientation;
    shownAngularVelocity = b.angularVelocity;
  }

  // The network motion over one step.
  const Vector3 dv = b.velocity - a.velocity;
  // Uses the velocity from before the change plus half of it, so it must precede the next line: at
  // 20 m/s with dv 2 the car moves 0.525 m, which is 21 m/s over the step.
  shownPosition += shownVelocity * h + dv * (h / 2.0f);
  shownVelocity += dv;
  const Vector3 dw = b.angularVelocity - a.angularVelocity;
  shownOrientation.RotateWorld(shownAngularVelocity * h + dw * (h / 2.0f));
  shownAngularVelocity += dw;

  // Springs from the link weight.
  SetPositionSpring(std::min({weight * options.positionSpring.value, options.positionSpring.maxValue, kSpringCeiling}));
  orientationSpring = std::min({weight * options.orientationSpring.value, options.orientationSpring.maxValue, kSpringCeiling});
  orientationDamping = Damping(orientationSpring);

  // Position toward the network state.
  const Vector3 pull = PerAxis(b.position - shownPosition, positionSpring) +
                       PerAxis(b.velocity - shownVelocity, positionDamping);
  // One impulse serves both: the velocity takes all of it, the position half of it times the step.
  const Vector3 pushed = pull * h;
  shownVelocity += pushed;
  shownPosition += pushed * (h / 2.0f);

  // Orientation toward the network state.
  Matrix3 difference;
  // The rotation that, applied in world axes to the shown orientation, gives the network's. As a
  // rotation vector (axis times angle) it can be scaled by the spring like a position error.
  difference.Multiply(b.orientation, shownOrientation.Transposed());
  Quaternion turn;
  Quaternion::FromMatrix(difference, turn);
  Vector3 q;
  turn.ToRotationVector(q);
  const Vector3 twist = (q * orientationSpring + (b.angularVelocity - shownAngularVelocity) * orientationDamping) * h;
  shownAngularVelocity += twist;
  shownOrientation.RotateWorld(twist * (h / 2.0f));

  // A state that went bad (it never should) is dropped for the network's.
  if (!IsFinite(shownPosition) || !IsFinite(shownVelocity) || !IsFinite(shownAngularVelocity) ||
      !Finite(shownOrientation)) {
    shownPosition = b.position;
    shownVelocity = b.velocity;
    shownOrientation = b.orientation;
    shownAngularVelocity = b.angularVelocity;
  }
  // Only position and angles are replaced; the velocities in the record stay as the caller
  // supplied them.
  VSM::SetPosition(out, shownPosition);
  Vector3 angles;
  shownOrientation.ToEuler(angles);
  VSM::SetOrientation(out, angles);
}
