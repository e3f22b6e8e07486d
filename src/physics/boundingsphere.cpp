/*
 * Makes bounding spheres around two or three points and tests points against them; degenerate
 * triangles fall back to the two-point form.
 */
#include "physics/boundingsphere.h"

#include <cmath>

BoundingSphere BoundingSphere::FromTwoPoints(const Vector3d& a, const Vector3d& b) {
  BoundingSphere sphere;
  sphere.centre = (a + b) / 2.0;
  const double toA = (sphere.centre - a).LengthSquared();
  const double toB = (sphere.centre - b).LengthSquared();
  sphere.radius = std::sqrt(toA > toB ? toA : toB) * kRadiusFactor;
  return sphere;
}

BoundingSphere BoundingSphere::FromThreePoints(const Vector3d& a, const Vector3d& b, const Vector3d& c) {
  const Vector3d p = a - c;
  const Vector3d q = b - c;
  const double h = Dot(p, p);
  const double r = Dot(q, q);
  const double k = Dot(p, q);
  // The squared length of p cross q: zero when the points lie on one line, where no circumcentre
  // exists to divide for.
  const double t = h * r - k * k;
  if (t == 0.0) return a == b ? FromTwoPoints(a, c) : FromTwoPoints(a, b);

  // For a = (2,0,0), b = (0,2,0) and c at the origin, u and w are both 0.5, giving centre (1,1,0).
  const double u = r * (h - k) / (2.0 * t);
  const double w = h * (r - k) / (2.0 * t);
  BoundingSphere sphere;
  sphere.centre = a * u + b * w + c * (1.0 - u - w);
  const double dc = (sphere.centre - c).LengthSquared();
  const double db = (sphere.centre - b).LengthSquared();
  const double da = (sphere.centre - a).LengthSquared();
  double largest;
  // The three distances differ by rounding, so the largest is taken.
  if (da > dc && da > db) {
    largest = da;
  } else {
    largest = db > dc ? db : dc;
  }
  sphere.radius = std::sqrt(largest) * kRadiusFactor;
  return sphere;
}

bool BoundingSphere::Contains(const Vector3d& point) const {
  return (point - centre).LengthSquared() < radius * radius;
}
