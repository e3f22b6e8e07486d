#pragma once
// The double-precision vector of the physics core.
//
// Every operation is written out in a fixed order of IEEE double operations;
// with contraction and fast math off, every build computes the same bits.
// Calls into the math library (acos and the like) live in the .cpp files only,
// so that the compiler never folds them with its own, differently rounded,
// library at build time.
#include <cmath>

struct Vector3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr Vector3d() = default;
  constexpr Vector3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  constexpr Vector3d operator+(const Vector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3d operator-(const Vector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3d operator-() const { return {-x, -y, -z}; }
  constexpr Vector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3d& operator+=(const Vector3d& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3d& operator-=(const Vector3d& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3d& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Exact comparison of the components.
  constexpr bool operator==(const Vector3d& o) const = default;

  constexpr double LengthSquared() const { return x * x + y * y + z * z; }
  double Length() const { return std::sqrt(LengthSquared()); }

  // this = the unit vector (1, o, l) scaled, positive x, orthogonal to both
  // (a, b, c) and (d, e, f). False, with this unchanged, when the ratios the
  // solution needs exceed 2^30 (nearly parallel or degenerate rows).
  bool PerpendicularTo(double a, double b, double c, double d, double e, double f);
};

// True when no component is infinite or NaN.
inline bool IsFinite(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
static_assert(sizeof(Vector3d) == 3 * sizeof(double));

constexpr Vector3d operator*(double s, const Vector3d& v) { return v * s; }
constexpr double Dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3d Cross(const Vector3d& a, const Vector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component by component product (a diagonal matrix times a vector).
constexpr Vector3d Scale(const Vector3d& a, const Vector3d& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Normalises axis in place and builds two unit vectors perpendicular to it: cross1 =
// axis x h (h = x axis, or y axis when the axis is within 0.7 of x), cross2 =
// axis x cross1. A zero or non-finite axis has no frame: all three become
// zero and the result is false.
bool BuildPerpendicularFrame(Vector3d& axis, Vector3d& cross1, Vector3d& cross2);

// Rotation vector (axis scaled by angle) carrying unit vector a onto unit
// vector b. Parallel inputs give zero; opposite ones whose cross product
// is not exactly zero give an angle of pi.
Vector3d RotationBetween(const Vector3d& a, const Vector3d& b);
