/*
 * Divides body torque by inertia axis by axis: 10 over 4 gives 2.5, zero or negative inertia gives
 * 0.
 */
#include "vehicle/plugins/pluginpose.h"

PluginVector AngularAcceleration(const Vehicle& vehicle) {
  const auto& inertia = vehicle.body.params.inertia;
  const auto over = [](float torque, float i) { return i > 0.0f ? torque / i : 0.0f; };
  return {over(vehicle.torque.x, inertia[0]), over(vehicle.torque.y, inertia[1]), over(vehicle.torque.z, inertia[2])};
}
