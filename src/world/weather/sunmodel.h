#pragma once
// SunModel: the sun's daily circle over a track at a latitude, for a day of
// the year. The world's y axis is up; `northDirection` turns the compass.
#include "foundation/math/vector3.h"

class SunModel {
 public:
  static constexpr float kNever = -1.0f;

  // Latitude and north direction in degrees, the year fraction 0..1 from
  // the first of January.
  void Setup(float latitude, float northDirection, float yearFraction);
  // The sun's position (metres, from the track) at a time of day in seconds
  // after midnight.
  Vector3 GetPosition(float timeOfDay) const;

  float latitude = 30.0f;
  float northDirection = 0.0f;
  float yearFraction = 0.5f;
  Vector3 centre;
  Vector3 u;
  Vector3 v;
  // Seconds after midnight; kNever when the sun stays up or down all day.
  float sunrise = kNever;
  float sunset = kNever;
};
