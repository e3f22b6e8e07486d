/*
 * Turns the air's velocity over a surface into a force and a torque against its spin. Setup
 * converts the rake values from degrees to radians and stores one coefficient vector for each
 * direction; Evaluate picks three of them by the signs of the velocity and scales them by squared
 * speeds. Evaluate reads the vectors afresh on each call, so a caller may replace single
 * coefficients between calls, but a later Setup overwrites them.
 */
#include "vehicle/playercar/aerobox.h"

#include <algorithm>
#include <cmath>

#include "vehicle/definition/aerorake.h"

namespace {

constexpr double kPerDegree = 57.29577951308232;
constexpr double kPerDegreeSquared = 3282.806350011744;
constexpr double kDegree = 0.017453292519943295;

Vector3d ToVector(const AeroRake::Triple& t) { return {t[0], t[1], t[2]}; }

// The Neg groups keep the signs the definition gives; the Pos groups act on
// negative angles, so their linear term and limit change sign.
AeroBox::RakeGroup Group(const AeroRake::Triple& t, double sign) {
  // A linear 0.01 per degree becomes about 0.573 per radian. The quadratic term takes no sign,
  // because squaring the angle already removes it.
  return {sign * t[0] * kPerDegree, t[1] * kPerDegreeSquared, sign * t[2] * kDegree};
}

// k alpha for an angle: the Neg group above 0 (limited from above), the Pos
// group otherwise (limited from below).
double RakeTerm(double angle, const AeroBox::RakeGroup& neg, const AeroBox::RakeGroup& pos) {
  // Past its limit the angle is held, so the term stays constant instead of growing on.
  if (angle > 0.0) {
    angle = std::min(angle, neg.limit);
    return (neg.linear + neg.quadratic * angle) * angle;
  }
  angle = std::max(angle, pos.limit);
  return (pos.linear + pos.quadratic * angle) * angle;
}

}  // namespace

void AeroBox::Setup(const AeroRake& rake) {
  hasRake = rake.HasRake() ? 1 : 0;
  negDrag = Group(rake.NegRakeDrag, 1.0);
  posDrag = Group(rake.PosRakeDrag, -1.0);
  negLift = Group(rake.NegRakeLift, 1.0);
  posLift = Group(rake.PosRakeLift, -1.0);
  directions = {ToVector(rake.Left), ToVector(rake.Right), ToVector(rake.Up),
                ToVector(rake.Down), ToVector(rake.Aft),   ToVector(rake.Fore)};
  rotation = ToVector(rake.Rot);
}

void AeroBox::Evaluate(const Vector3d& v, double w, const Vector3d& omega, Vector3d& force, Vector3d& torque) const {
  // A component of exactly 0 picks the second vector of its pair. For x and y its square then
  // cancels the choice, but C.y still acts through w when v.z is 0.
  const Vector3d& A = directions[v.x > 0.0 ? kLeft : kRight];
  const Vector3d& B = directions[v.y > 0.0 ? kUp : kDown];
  const Vector3d& C = directions[v.z > 0.0 ? kAft : kFore];
  const double xx = v.x * v.x;
  const double yy = v.y * v.y;
  const double zz = v.z * v.z;
  const double ww = w * w;
  // The fore and aft vector's y part scales with w squared and not v.z squared, so a caller can
  // give lift another airspeed than drag.
  force = {A.x * xx + B.x * yy + C.x * zz, A.y * xx + B.y * yy + C.y * ww, A.z * xx + B.z * yy + C.z * zz};
  if (hasRake != 0) {
    // The arctangent of a ratio stays within 90 degrees either way, and a zero divisor counts as
    // no angle. With v.y 1 and w -10 the angle is about -0.1, which uses the Pos group.
    const double drag = w != 0.0 ? std::atan(v.y / w) : 0.0;
    force.z -= RakeTerm(drag, negDrag, posDrag) * zz;
    const double lift = v.z != 0.0 ? std::atan(v.y / v.z) : 0.0;
    force.y -= RakeTerm(lift, negLift, posLift) * ww;
  }
  // Squaring loses the direction of the spin, so the sign is put back to oppose it: a coefficient
  // of 2 gives -18 at spin 3 and 18 at spin -3.
  const auto oppose = [](double rot, double spin) {
    const double t = rot * spin * spin;
    return spin > 0.0 ? -t : t;
  };
  torque = {oppose(rotation.x, omega.x), oppose(rotation.y, omega.y), oppose(rotation.z, omega.z)};
}
