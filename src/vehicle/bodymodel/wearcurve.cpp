/*
 * Turns the remaining tread into a position along the curve and blends its two neighbours: 0.9
 * gives 1.6, between points 1 and 2.
 */
#include "vehicle/bodymodel/wearcurve.h"

#include <algorithm>

float WearCurve::At(float remaining) const {
  const float tread = remaining > 0.0f ? std::min(remaining, 1.0f) : 0.0f;
  const float position = (1.0f - tread) * static_cast<float>(kPoints - 1);
  const std::size_t i = std::min(static_cast<std::size_t>(position), kPoints - 1);
  const float fraction = position - static_cast<float>(i);
  return grip[i] + (grip[i + 1] - grip[i]) * fraction;
}
