#pragma once
// One point of an engine's rpm-torque curve.
struct TorquePoint {
  double speed = 0.0;     // rad/s
  double brake = 0.0;     // closed-throttle torque
  double throttle = 0.0;  // full-throttle torque
};
