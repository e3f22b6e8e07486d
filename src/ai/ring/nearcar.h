#pragma once
// NearCar: one of the five cars nearest a driver, nearest first, with the
// other car's geometry relative to this one (filled by the decision update
// through NearCarGeometry). The search moves only `other` and `distSq`.
#include <cstdint>

struct NearCar {
  static constexpr float kEmptyDistSq = 999999.0f;

  // The other car's slot id; -1 for an empty record.
  std::int32_t other = -1;
  float distSq = kEmptyDistSq;
  // Against a waypoint: gap along the path, speed along it, lateral speed
  // and lateral offset.
  float longitudinal = 0.0f;
  float pathSpeed = 0.0f;
  float lateralSpeed = 0.0f;
  float lateral = 0.0f;
  // Along this car's direction: closing speed (negative when slower) and
  // the other's lateral rate and speed trend.
  float closingSpeed = 0.0f;
  float lateralRate = 0.0f;
  float speedTrend = 0.0f;
  // From this car's reference point and heading: longitudinal and lateral
  // (positive right) offsets of the other car.
  float sampleLongitudinal = 0.0f;
  float sampleLateral = 0.0f;
};
