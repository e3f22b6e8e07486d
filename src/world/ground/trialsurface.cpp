/*
 * Solves for a quadratic height in x and z through six points, checks it at those points, and
 * falls back to the plane through the corners when the solve fails or misses. HeightAt evaluates
 * either form from the same six coefficients.
 */
#include "world/ground/trialsurface.h"

#include <cmath>

#include "foundation/math/linearsolver.h"

namespace {

// A quadratic that misses one of its six points by more than this (m) gives
// way to the plane through the corners.
constexpr double kFitTolerance = 0.001;

}  // namespace

bool TrialSurface::Fit(const GroundPoint corners[3], const double midHeights[3], std::int16_t /*material*/) {
  double x[6], z[6], h[6];
  for (int k = 0; k < 3; ++k) {
    const GroundPoint& p = corners[k];
    // Even places hold corners and odd ones midpoints; the third midpoint lies between corner 2
    // and corner 0.
    const GroundPoint& q = corners[(k + 1) % 3];
    x[2 * k] = p.x;
    z[2 * k] = p.z;
    h[2 * k] = p.y;
    x[2 * k + 1] = (static_cast<double>(p.x) + static_cast<double>(q.x)) * 0.5;
    z[2 * k + 1] = (static_cast<double>(p.z) + static_cast<double>(q.z)) * 0.5;
    h[2 * k + 1] = midHeights[k];
  }
  for (int k = 0; k < 6; ++k)
    if (!std::isfinite(x[k]) || !std::isfinite(z[k]) || !std::isfinite(h[k])) return false;
  // Twice the signed area in x and z, zero when the corners lie on one line.
  const double area = (x[2] - x[0]) * (z[4] - z[0]) - (z[2] - z[0]) * (x[4] - x[0]);
  if (area == 0.0) return false;

  double rows[6][7];
  double* pointers[6];
  for (int k = 0; k < 6; ++k) {
    const double r[7] = {x[k] * x[k], z[k] * z[k], x[k] * z[k], x[k], z[k], 1.0, h[k]};
    for (int m = 0; m < 7; ++m) rows[k][m] = r[m];
    pointers[k] = rows[k];
  }
  if (SolveLinearSystem(pointers, 6) == 0) {
    for (int k = 0; k < 6; ++k) c_[k] = rows[k][6];
    bool fits = true;
    // A nearly singular system can solve and still miss: an error of 2 mm at one point rejects the
    // quadratic, and so does NaN.
    for (int k = 0; k < 6; ++k) fits = fits && std::fabs(HeightAt(x[k], z[k]) - h[k]) <= kFitTolerance;
    if (fits) return true;
  }
  double plane[3][4];
  double* planePointers[3];
  for (int k = 0; k < 3; ++k) {
    const double r[4] = {x[2 * k], z[2 * k], 1.0, h[2 * k]};
    for (int m = 0; m < 4; ++m) plane[k][m] = r[m];
    planePointers[k] = plane[k];
  }
  if (SolveLinearSystem(planePointers, 3) != 0) return false;
  // The squared and mixed terms may still hold the rejected quadratic.
  c_[0] = c_[1] = c_[2] = 0.0;
  c_[3] = plane[0][3];
  c_[4] = plane[1][3];
  c_[5] = plane[2][3];
  return true;
}
