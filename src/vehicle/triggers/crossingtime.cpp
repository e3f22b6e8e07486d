/*
 * Turns a feeler's distance past a trigger plane into the session time at which it crossed.
 */
#include "vehicle/triggers/crossingtime.h"

#include <algorithm>
#include <cmath>

double CrossingTime(const Vector3& normal, const Vector3& crossing, const Vector3& start, const Vector3& tip,
                    const Vector3& velocity, double now, double passLength) {
  const double through = normal.Dot(velocity);
  double past = 0.0;
  if (through < 0.0) past = normal.Dot(crossing - tip) / -through;
  if (through > 0.0) past = normal.Dot(start - crossing) / through;
  if (!std::isfinite(past)) return now;
  // With passLength 0.025, a start 1 m past the plane at 50 m/s gives now - 0.02.
  return now - std::clamp(past, 0.0, passLength);
}
