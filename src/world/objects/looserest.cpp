/*
 * Pure arithmetic on the caller's values, with no state kept between calls.
 */
#include "world/objects/looserest.h"

#include <algorithm>

double RestThresholdScale(float time, float sleepTime, float activePeriod, float restRate,
                          std::int32_t steppedLastStep) {
  // With rate 0.04, 10 seconds give 2 and 25 or more give 5.
  const float f = std::clamp((time - sleepTime + activePeriod) * restRate * 5.0f, 1.0f, 5.0f);
  // Counts only above 20 bodies: 40 give 2.
  const float h = std::max(1.0f, static_cast<float>(steppedLastStep) * 0.05f);
  const double scale = static_cast<double>(f * h);
  return scale * scale;
}

void ShareOutContactForces(std::span<double> lengths) {
  if (lengths.size() < 2) return;
  double largest = 0.0;
  double sum = 0.0;
  for (const double length : lengths) {
    largest = std::max(largest, length);
    sum += length;
  }
  // Lengths 6 and 2 become 4.5 and 1.5.
  const double share = sum > 0.0 ? largest / sum : 0.0;
  for (double& length : lengths) length *= share;
}
