#pragma once
// A sphere around a piece of collision geometry. Every radius the
// constructions give is the largest centre-to-point distance times
// kRadiusFactor, so that the points stay inside despite rounding.
#include "physics/vector3d.h"

struct BoundingSphere {
  static constexpr double kRadiusFactor = 1.0000000000000004;  // 1 + 2^-51

  Vector3d centre;
  double radius = 0.0;

  // The sphere whose centre is the midpoint of a and b.
  static BoundingSphere FromTwoPoints(const Vector3d& a, const Vector3d& b);
  // The circumscribed sphere of the triangle a, b, c. When the corners are
  // collinear or two coincide (the determinant of the edge system is exactly
  // 0): FromTwoPoints(a, c) when a equals b, else FromTwoPoints(a, b).
  static BoundingSphere FromThreePoints(const Vector3d& a, const Vector3d& b, const Vector3d& c);

  // True when the point is strictly closer to the centre than the radius.
  bool Contains(const Vector3d& point) const;
};
