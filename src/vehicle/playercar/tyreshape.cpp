// The tyre's shape (two spheres), its penetration into one ground triangle
// and the early test of a triangle against it.
#include <algorithm>
#include <cmath>

#include "physics/rigidbody.h"
#include "vehicle/playercar/hdwheel.h"

namespace {

// The point of triangle (a, b, c) closest to p, by the triangle's Voronoi
// regions: a vertex, an edge or the face.
Vector3d ClosestPointOnTriangle(const Vector3d& p, const Vector3d& a, const Vector3d& b, const Vector3d& c) {
  const Vector3d ab = b - a;
  const Vector3d ac = c - a;
  const Vector3d ap = p - a;
  const double d1 = Dot(ab, ap);
  const double d2 = Dot(ac, ap);
  if (d1 <= 0.0 && d2 <= 0.0) return a;
  const Vector3d bp = p - b;
  const double d3 = Dot(ab, bp);
  const double d4 = Dot(ac, bp);
  if (d3 >= 0.0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + ab * (d1 / (d1 - d3));
  const Vector3d cp = p - c;
  const double d5 = Dot(ab, cp);
  const double d6 = Dot(ac, cp);
  if (d6 >= 0.0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const double sum = va + vb + vc;
  if (!(sum != 0.0)) return a;  // a degenerate triangle: its first corner
  const double denominator = 1.0 / sum;
  return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Penetration of one sphere (0 when it misses) and the closest point.
double SphereDepth(const Vector3d& centre, double radius, const Vector3d& a, const Vector3d& b, const Vector3d& c,
                   Vector3d& point) {
  point = ClosestPointOnTriangle(centre, a, b, c);
  const double distance = (centre - point).Length();
  return distance < radius ? radius - distance : 0.0;
}

}  // namespace

double HDWheel::SphereTriangleDepth(const Vector3d& a, const Vector3d& b, const Vector3d& c,
                                    const TyreSpheres& spheres, bool quickReject, Vector3d& out,
                                    double deeper) {
  if (quickReject) {
    const Vector3d toCentre = spheres.centre1 - a;
    const double squared = toCentre.LengthSquared();
    if (squared > spheres.radius1 * spheres.radius1) {
      const double reach = (std::sqrt(squared) - spheres.radius1) * std::sqrt(squared);
      if (Dot(b - a, toCentre) < reach && Dot(c - a, toCentre) < reach) return 0.0;
    }
  }
  Vector3d first;
  const double depth1 = SphereDepth(spheres.centre1, spheres.radius1, a, b, c, first);
  // The answer is the smaller depth: it cannot exceed depth1.
  if (!(depth1 > deeper)) return 0.0;
  Vector3d second;
  const double depth2 = SphereDepth(spheres.centre2, spheres.radius2, a, b, c, second);
  if (!(depth2 > 0.0)) return 0.0;
  if (depth1 < depth2) {
    out = first;
    return depth1;
  }
  out = second;
  return depth2;
}

Vector3d HDWheel::RadialUp(const Vector3d& axle) {
  if (axle.x == 0.0 && axle.z == 0.0) return {0.0, 0.0, 1.0};
  const Vector3d rolling{axle.z, 0.0, -axle.x};
  return Cross(axle, rolling / rolling.Length());
}

TyreSpheres HDWheel::Spheres(double r, const Vector3d& up) const {
  const Vector3d c = wheelBody->position;
  const Vector3d axle = wheelBody->orientation.Column(0);
  Vector3d side{0.0, 1.0, 0.0};
  if (axle.x != 0.0 || axle.z != 0.0) side = axle.y < 0.0 ? -axle : axle;
  TyreSpheres spheres;
  spheres.centre1 = c;
  spheres.radius1 = r;
  if (r <= Width) {
    spheres.radius1 = Width;
    spheres.centre1 = c + up * (Width - r);
  }
  spheres.centre2 = c + side * (Width + 1.0);
  const double shoulder = r > Width ? r * r - Width * Width : 0.0;
  const double outer = 2.0 * Width + 1.0;
  spheres.radius2 = std::sqrt(outer * outer + shoulder);
  return spheres;
}

bool HDWheel::TriangleInReach(const Vector3d& a, const Vector3d& b, const Vector3d& c, const TyreSpheres& spheres) {
  const Vector3d& centre = spheres.centre1;
  // How far the footprint lies from the centre across the ground.
  const double left = std::min(std::min(a.x, b.x), c.x) - centre.x;
  const double right = centre.x - std::max(std::max(a.x, b.x), c.x);
  const double dx = left > 0.0 ? left : (right > 0.0 ? right : 0.0);
  const double front = std::min(std::min(a.z, b.z), c.z) - centre.z;
  const double back = centre.z - std::max(std::max(a.z, b.z), c.z);
  const double dz = front > 0.0 ? front : (back > 0.0 ? back : 0.0);
  const double across = spheres.radius1 * spheres.radius1 - (dx * dx + dz * dz);
  if (!(across > 0.0)) return false;
  // The sphere's underside there lies sqrt(across) below the centre.
  const double below = centre.y - std::max(std::max(a.y, b.y), c.y);
  return below < 0.0 || below * below < across;
}
