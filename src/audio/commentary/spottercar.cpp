/*
 * Turns a car's predicted samples into two look-ahead frames, then measures how far another car's
 * body lies from this one within them. Build must run on both cars before Measure, which reads
 * places and extents from both but projects onto the measuring car's axes alone.
 */
#include "audio/commentary/spottercar.h"

namespace {

Vector3 Unit(const Vector3& v) {
  Vector3 u = v;
  u.NormaliseSafe();
  return u;
}

// Gap between two bodies along one axis, given the offset of the second and
// the extents facing each other on either side; 0 when they overlap.
float Gap(float offset, float nearPositive, float nearNegative) {
  // The sign survives: with facing extents adding up to 4, an offset of 5 gives 1 and -5 gives -1,
  // while 3 gives 0.
  if (offset > 0.0f) {
    const float gap = offset - nearPositive;
    return gap > 0.0f ? gap : 0.0f;
  }
  const float gap = offset + nearNegative;
  return gap < 0.0f ? gap : 0.0f;
}

}  // namespace

SpotterAxes SpotterFrame(const Vector3& heading, const Vector3& up) {
  SpotterAxes f;
  const float h = heading.Length();
  f.z = h > 0.0f ? heading * (-1.0f / h) : Vector3{0.0f, 0.0f, -1.0f};
  const float u = up.Length();
  f.y = u > 0.0f ? up * (1.0f / u) : Vector3{0.0f, 1.0f, 0.0f};
  CrossProduct(f.y, f.z, f.x);
  f.x.NormaliseSafe();
  // Z is rebuilt from X and Y because the heading need not be at right angles to up; up keeps its
  // direction and the heading gives way.
  CrossProduct(f.x, f.y, f.z);
  return f;
}

void SpotterCar::Build(const SpotterCarSamples& samples) {
  *this = SpotterCar{};
  slot = samples.slot;
  body = samples.body;
  for (int k = 0; k < 2; ++k) {
    const SpotterSample& s = samples.sample[k];
    position[k] = s.position;
    const Vector3 up = s.bodyUp + s.pathNormal;
    const Vector3 heading = 2.0f * Unit(s.velocity) + s.pathDirection;
    frame[k] = SpotterFrame(heading, up);
  }
}

float SpotterCar::Measure(SpotterCar& b, int k, bool record) const {
  const Vector3 d = b.position[k] - position[k];
  const float g = frame[k].z.Dot(d);
  const float l = frame[k].x.Dot(d);
  const float longGap = Gap(g, body.rear + b.body.front, body.front + b.body.rear);
  const float latGap = Gap(l, body.left + b.body.right, body.right + b.body.left);
  if (record) {
    b.longitudinal[k] = g;
    b.longitudinalGap[k] = longGap;
    b.lateral[k] = l;
    b.lateralGap[k] = latGap;
  }
  return latGap;
}
