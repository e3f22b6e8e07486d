#pragma once
// NearCar: one of the five cars nearest a driver, nearest first, with the
// other car's geometry relative to this one. The search moves only `other`
// and `distSq`; the reactions to nearby cars fill the rest each step through
// NearCarGeometry. Lateral values are positive to the right.
#include <cstdint>

class Waypoint;

struct NearCar {
  static constexpr float kEmptyDistSq = 999999.0f;
  // A record at or beyond this squared distance is ignored for the step.
  static constexpr float kIgnoredDistSq = 12000.0f;

  // The other car's slot id; -1 for an empty record.
  std::int32_t other = -1;
  float distSq = kEmptyDistSq;
  // Against a waypoint: the other car's offset along the path, its lateral
  // speed across it, its speed along it and its lateral offset from it
  // (made relative to this car's lateral by the reactions).
  float longitudinal = 0.0f;
  float lateralSpeed = 0.0f;
  float otherSpeed = 0.0f;
  float otherPathLateral = 0.0f;
  // Along this car's direction: the other's speed there minus this car's
  // (negative while this car is faster), and the other's lateral rate and
  // speed trend.
  float closing = 0.0f;
  float otherLateralRate = 0.0f;
  float otherAccel = 0.0f;
  // From this car's reference point and heading: the other's longitudinal
  // and lateral offsets, and the copies the reactions read.
  float sampleLongitudinal = 0.0f;
  float sampleLateral = 0.0f;
  float gap = 0.0f;
  float otherLateral = 0.0f;
  // The look-ahead waypoint nearest the other car; null when it is off the
  // road there.
  Waypoint* otherWaypoint = nullptr;
};
