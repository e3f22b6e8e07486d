/*
 * Finds the four coefficients of a cubic by solving its end conditions as a linear system, in
 * FitLoadCubic. Fit stores them with the end load, which Evaluate uses to cap its input.
 */
#include "vehicle/tyres/loadcubic.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/linearsolver.h"

// With slope 0 and end value 0.5 at load 1, the solution is 1, -1.5, 0, 1. An end load of 0 makes
// the first and third rows share a left side, so the system is singular and the constant 1 is
// stored.
int FitLoadCubic(double slope, double endValue, double endLoad, double out[4]) {
  const double L = endLoad;
  double rows[4][5] = {
      {0.0, 0.0, 0.0, 1.0, 1.0},
      {0.0, 0.0, 1.0, 0.0, -std::fabs(slope)},
      {L * L * L, L * L, L, 1.0, std::clamp(endValue, 0.0, 1.0)},
      {3.0 * L * L, 2.0 * L, 1.0, 0.0, 0.0},
  };
  double* pointers[4] = {rows[0], rows[1], rows[2], rows[3]};
  const int result = SolveLinearSystemPivoted(pointers, 4);
  if (result == 0) {
    for (int i = 0; i < 4; ++i) out[i] = rows[i][4];
  } else {
    out[0] = out[1] = out[2] = 0.0;
    out[3] = 1.0;
  }
  return result;
}

int LoadCubic::Fit(double slope, double endValue, double endLoad) {
  double c[4];
  const int result = FitLoadCubic(slope, endValue, endLoad, c);
  A = c[0];
  B = c[1];
  C = c[2];
  D = c[3];
  loadLimit = endLoad;
  return result;
}

double LoadCubic::Evaluate(double load) const {
  const double L = std::min(load, loadLimit);
  return ((A * L + B) * L + C) * L + D;
}
