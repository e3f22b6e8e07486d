#pragma once
// RemoteSmoothing: the pose a remote car is shown at, pulled each vehicle
// update toward the extrapolated network state by springs and dampers. The
// springs scale with the slot's link weight (stiffer on a better link); the
// vertical one never drops below an eighth of the spring's upper limit.
#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"

struct VehicleMessage;

struct RemoteSmoothing {
  // The fixed step of one smoothing update (s).
  static constexpr float kStep = 0.025f;
  // Beyond this distance (m) the shown car jumps to the network state.
  static constexpr float kSnapDistance = 10.0f;

  Vector3 positionSpring;
  Vector3 positionDamping;
  float orientationSpring = 0.0f;
  float orientationDamping = 0.0f;
  Vector3 shownPosition;
  Vector3 shownVelocity;
  Matrix3 shownOrientation = Matrix3::Identity();
  Vector3 shownAngularVelocity;  // world axes

  void SetPositionSpring(float stiffness);
  void Reset();
  // One step: `earlier` is the network state extrapolated to t - kStep,
  // `now` to t (both full-form records); `out` holds `now` and gets the
  // shown position and angles. weight: the slot's link weight.
  void Follow(const VehicleMessage& earlier, const VehicleMessage& now, float weight, VehicleMessage& out);
};
