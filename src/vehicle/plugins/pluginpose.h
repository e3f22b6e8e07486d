#pragma once
// The car's pose and motion as every plugin record carries them.
#include "physics/vector3d.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/plugins/pluginrecords.h"

inline PluginVector ToPlugin(const Vector3& v) { return {v.x, v.y, v.z}; }

inline PluginVector ToPlugin(const Vector3d& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// The torque on the body over its principal inertias, per axis (0 on an
// axis without inertia).
PluginVector AngularAcceleration(const Vehicle& vehicle);

// The reference point's world position, the local velocity and
// acceleration, the orientation by rows and the local angular velocity.
template <typename Record>
void PutPose(const Vehicle& vehicle, Record& out) {
  out.position = ToPlugin(vehicle.ReferencePoint());
  out.localVelocity = ToPlugin(vehicle.localVelocity);
  out.localAcceleration = ToPlugin(vehicle.localAcceleration);
  const auto& m = vehicle.orientation.m;
  for (int row = 0; row < 3; ++row) out.orientation[row] = {m[row][0], m[row][1], m[row][2]};
  out.localAngularVelocity = ToPlugin(vehicle.localAngularVelocity);
}
