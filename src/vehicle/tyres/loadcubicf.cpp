/*
 * Solves in double through the shared FitLoadCubic and narrows only the finished coefficients and
 * load limit to float.
 */
#include "vehicle/tyres/loadcubicf.h"

#include "vehicle/tyres/loadcubic.h"

int LoadCubicF::Fit(double slope, double endValue, double endLoad) {
  double c[4];
  const int result = FitLoadCubic(slope, endValue, endLoad, c);
  A = static_cast<float>(c[0]);
  B = static_cast<float>(c[1]);
  C = static_cast<float>(c[2]);
  D = static_cast<float>(c[3]);
  loadLimit = static_cast<float>(endLoad);
  return result;
}
