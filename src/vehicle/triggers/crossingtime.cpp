#include "vehicle/triggers/crossingtime.h"

#include <algorithm>
#include <cmath>

double CrossingTime(const Vector3& normal, const Vector3& crossing, const Vector3& tip, const Vector3& velocity,
                    double now, double passLength) {
  const double past = normal.Dot(crossing - tip);
  const double closing = -normal.Dot(velocity);
  if (!(closing > 0.0) || !std::isfinite(past) || !std::isfinite(closing)) return now;
  return now - std::clamp(past / closing, 0.0, passLength);
}
