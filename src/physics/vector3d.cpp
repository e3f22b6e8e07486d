#include "physics/vector3d.h"

#include <algorithm>
#include <cmath>

namespace {

// Ratio beyond which a solution of PerpendicularTo is taken as ill-conditioned.
constexpr double kRatioLimit = 1073741824.0;  // 2^30

}  // namespace

bool Vector3d::PerpendicularTo(double a, double b, double c, double d, double e, double f) {
  // Solve a + b o + c l = 0 and d + e o + f l = 0 for (o, l); every division
  // is preceded by a test that also fails for zeros and NaNs.
  if (!(std::fabs(b) < std::fabs(e) * kRatioLimit)) return false;
  const double q = b / e;
  const double m = c - q * f;
  if (!(std::fabs(c) < std::fabs(m) * kRatioLimit)) return false;
  const double l = (q * d - a) / m;
  const double rest = a + c * l;
  if (!(std::fabs(rest) < std::fabs(b) * kRatioLimit)) return false;
  const double o = -rest / b;
  const double s = 1.0 / std::sqrt(o * o + l * l + 1.0);
  x = s;
  y = o * s;
  z = l * s;
  return true;
}

bool BuildPerpendicularFrame(Vector3d& axis, Vector3d& cross1, Vector3d& cross2) {
  double length = axis.Length();
  if (!(length > 0.0) || !std::isfinite(length)) {
    // The squares may have under- or overflowed: bring the largest component
    // to 1 and measure again.
    const double largest = std::max({std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)});
    if (largest > 0.0 && std::isfinite(largest)) {
      axis = axis / largest;
      length = axis.Length();
    }
    if (!(length > 0.0) || !std::isfinite(length)) {
      axis = cross1 = cross2 = Vector3d{};
      return false;
    }
  }
  axis = axis / length;
  const Vector3d helper = std::fabs(axis.x) < 0.7 ? Vector3d{1.0, 0.0, 0.0} : Vector3d{0.0, 1.0, 0.0};
  cross1 = Cross(axis, helper);
  cross1 = cross1 / cross1.Length();
  cross2 = Cross(axis, cross1);
  cross2 = cross2 / cross2.Length();
  return true;
}

Vector3d RotationBetween(const Vector3d& a, const Vector3d& b) {
  const Vector3d c = Cross(a, b);
  if (c.x == 0.0 && c.y == 0.0 && c.z == 0.0) return {};
  double d = Dot(a, b);
  // Beyond 1 (and NaN) there is nothing to turn; rounding below -1 is a half turn.
  if (!(d <= 1.0)) return {};
  if (d < -1.0) d = -1.0;
  const double length = c.Length();
  // A cross product so small that its length underflows has no usable axis.
  if (!(length > 0.0)) return {};
  return c * (std::acos(d) / length);
}
