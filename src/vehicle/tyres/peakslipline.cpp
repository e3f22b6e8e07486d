/*
 * Stores the line from a to b, taking difference and slope in double before narrowing them to
 * float.
 */
#include "vehicle/tyres/peakslipline.h"

#include "vehicle/tyres/peakslipcurve.h"

void PeakSlipLine::Set(double a, double b, double factor) {
  start = static_cast<float>(a);
  difference = static_cast<float>(b - a);
  loadFactor = static_cast<float>(factor);
  slope = CheckTireLoadFactor(factor) ? static_cast<float>((b - a) / factor) : 0.0f;
}
