#pragma once
// The ground frame of one line at a waypoint, as the car's performance
// queries take it: vertical curvature, gravity in the frame, lateral
// curvature and grip.
#include "ai/driver/drivercar.h"
#include "ai/waypoint.h"

struct LineFrame {
  float verticalCurvature = 0.0f;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  float curvature = 0.0f;
  float grip = 1.0f;
};

// Line 0 the racing line, 1 lane 0, 2 lane 1.
inline LineFrame FrameOf(const Waypoint& w, int line) {
  switch (line) {
    case 1:
      return {w.lane0VertCurvature, w.lane0Gravity, w.lane0LatCurvature, w.grip};
    case 2:
      return {w.lane1VertCurvature, w.lane1Gravity, w.lane1LatCurvature, w.grip};
    default:
      return {w.lineVertCurvature, w.lineGravity, w.lineLatCurvature, w.grip};
  }
}

inline float CornerSpeedOn(const DriverCar& car, const LineFrame& f) {
  return car.AISpeedLookup(f.verticalCurvature, f.gravity, f.curvature, f.grip);
}
inline float BrakingRateOn(const DriverCar& car, float speed, const LineFrame& f) {
  return car.AIBrakingLimit(speed, f.verticalCurvature, f.gravity, f.curvature, f.grip);
}
inline float AccelerationRateOn(const DriverCar& car, float speed, const LineFrame& f) {
  return car.AIAccelerationLimit(speed, f.verticalCurvature, f.gravity, f.curvature, f.grip);
}
