/*
 * Gives a multiplier for the direction of (a, b): a cosine hump around the peak angle, then a loss
 * that grows sideways.
 */
#include "vehicle/playercar/yawfactor.h"

#include <cmath>
#include <numbers>

void YawFactor::Setup(double s, double peakYaw, double m) {
  sideways = s;
  twicePeak = 2.0 * peakYaw;
  piOverPeak = peakYaw > 0.0 ? std::numbers::pi / peakYaw : 0.0;
  halfRise = (m - 1.0) / 2.0;
}

double YawFactor::Evaluate(double a, double b) const {
  double f = 1.0;
  if (halfRise != 0.0) {
    const double e = std::fabs(std::atan2(a, -b));
    // At the peak angle this reaches m; at zero and twice the peak it is 1.
    if (e < twicePeak) f = 1.0 + halfRise * (1.0 - std::cos(e * piOverPeak));
  }
  const double squared = a * a + b * b;
  if (squared > 0.0) {
    const double c = b * b / squared;
    f *= 1.0 - (1.0 - c * c * c * c) * sideways;
  }
  return f;
}
