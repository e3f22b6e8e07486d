/*
 * Keeps two values as mean and half difference: mean + halfDifference gives back a, mean -
 * halfDifference gives back b.
 */
#include "vehicle/tyres/peakslipcurve.h"

#include "foundation/base/trace.h"

bool CheckTireLoadFactor(double factor) {
  if (factor > 0.0) return true;
  TRACE(1, "Tire load factor should be positive");
  return false;
}

void PeakSlipCurve::Set(double a, double b, double factor) {
  mean = (a + b) / 2.0;
  halfDifference = (a - b) / 2.0;
  loadFactor = factor;
  reciprocalLoadFactor = CheckTireLoadFactor(factor) ? 1.0 / factor : 0.0;
}
