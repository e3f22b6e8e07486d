/*
 * Builds rotation matrices from axis angles, rotation vectors, Euler angles or directions, and
 * turns them back into Euler angles. FromAngles and ToEuler share one element layout, so a change
 * to the order of rotations in one must be made in the other. The Rotate methods multiply a new
 * turn onto the matrix; the order of the factors decides whether it is about body or world axes.
 * The matrix is the real state there, and the angles are only derived from it.
 */
#include "foundation/math/matrix3.h"

#include <algorithm>
#include <cmath>

// A positive angle turns y towards z; RotationY turns z towards x and RotationZ turns x towards y.
Matrix3 Matrix3::RotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {{{1.0f, 0.0f, 0.0f}, {0.0f, c, -s}, {0.0f, s, c}}};
}

Matrix3 Matrix3::RotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {{{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}}};
}

Matrix3 Matrix3::RotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {{{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

Matrix3 Matrix3::FromRotationVector(const Vector3& r) {
  const float angle = r.Length();
  // Zero length has no axis, and the division below would give infinity.
  if (angle == 0.0f) return Identity();
  // Rodrigues: R = cos a I + (1 - cos a) u u^T + sin a [u]x.
  const Vector3 u = r * (1.0f / angle);
  const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
  return {{{c + u.x * u.x * k, u.x * u.y * k - u.z * s, u.x * u.z * k + u.y * s},
           {u.x * u.y * k + u.z * s, c + u.y * u.y * k, u.y * u.z * k - u.x * s},
           {u.x * u.z * k - u.y * s, u.y * u.z * k + u.x * s, c + u.z * u.z * k}}};
}

Matrix3 Matrix3::Transposed() const {
  return {{{m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]}, {m[0][2], m[1][2], m[2][2]}}};
}

void Matrix3::Multiply(const Matrix3& a, const Matrix3& b) {
  // Collected in a local because a or b may be this matrix, whose entries are still needed for
  // later rows.
  Matrix3 product;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) product.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  }
  *this = product;
}

void Matrix3::FromAngles(const Vector3& angles, Matrix3& out) {
  const float sx = std::sin(angles.x), cx = std::cos(angles.x);
  const float sy = std::sin(angles.y), cy = std::cos(angles.y);
  const float sz = std::sin(angles.z), cz = std::cos(angles.z);
  out = {{{cy * cz + sx * sy * sz, sx * sy * cz - cy * sz, cx * sy},
          {cx * sz, cx * cz, -sx},
          {sx * cy * sz - sy * cz, sy * sz + sx * cy * cz, cx * cy}}};
}

void Matrix3::ToEuler(Vector3& angles) const {
  // A matrix that drifted a little off orthonormal can hold |m12| just above
  // 1; it is read as the pole rather than handed to asin for a NaN.
  const float m12 = std::clamp(m[1][2], -1.0f, 1.0f);
  const float x = -std::asin(m12);
  // At the pole cos x is 0, so the entries used by the other branch vanish and only a combination
  // of y and z can be told. For x = pi/2, m[0][0] is cos(y - z) and m[2][0] is -sin(y - z): angles
  // (pi/2, 0.5, 0.2) come back as (pi/2, 0.3, 0).
  if (m12 == 1.0f || m12 == -1.0f) {
    angles = {x, std::atan2(-m[2][0], m[0][0]), 0.0f};
  } else {
    // Both arguments of each atan2 carry the factor cos x, which is positive here and so leaves
    // the angle unchanged.
    angles = {x, std::atan2(m[0][2], m[2][2]), std::atan2(m[1][0], m[1][1])};
  }
}

void Matrix3::FromTwoAngles(float a, float b) {
  const float ca = std::cos(a), sa = std::sin(a);
  const float cb = std::cos(b), sb = std::sin(b);
  *this = {{{ca * cb, -ca * sb, sa}, {sb, cb, 0.0f}, {-sa * cb, sa * sb, ca}}};
}

void Matrix3::RotateLocalX(float angle, Vector3& angles) {
  // The new turn stands on the right, so it acts first, in body coordinates. The incoming angles
  // are not read, only overwritten.
  Multiply(*this, RotationX(angle));
  ToEuler(angles);
}

void Matrix3::RotateLocalY(float angle, Vector3& angles) {
  Multiply(*this, RotationY(angle));
  ToEuler(angles);
}

void Matrix3::RotateLocalZ(float angle, Vector3& angles) {
  Multiply(*this, RotationZ(angle));
  ToEuler(angles);
}

void Matrix3::RotateLocal(const Vector3& r) {
  if (r.IsZero()) return;
  Multiply(*this, FromRotationVector(r));
}

void Matrix3::RotateWorld(const Vector3& r) {
  if (r.IsZero()) return;
  // On the left the turn acts after the present orientation, hence about world axes.
  Multiply(FromRotationVector(r), *this);
}

namespace {

// Normalises v, or sets it to fallback when its length is zero (exactly zero,
// or so short that the length underflows).
void NormaliseOr(Vector3& v, const Vector3& fallback) {
  const float length = v.Length();
  // A NaN length fails this comparison too and takes the fallback.
  if (length > 0.0f) {
    v *= 1.0f / length;
  } else {
    v = fallback;
  }
}

}  // namespace

void Matrix3::FromForwardUp(const Vector3& forward, const Vector3& up, Matrix3& out) {
  const Vector3 n = -forward;
  Vector3 x, y, z;
  // When up is parallel to forward this product is zero and the fallback x axis decides the roll.
  x.Cross(up, n);
  NormaliseOr(x, {1.0f, 0.0f, 0.0f});
  y.Cross(n, x);
  NormaliseOr(y, {0.0f, 1.0f, 0.0f});
  // Rebuilt from x and y instead of copied from n, so it needs no normalising and still fits the
  // other two after a fallback.
  z.Cross(x, y);
  out = {{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}};
}

bool AnglesBetweenVectors(const Vector3& a, const Vector3& b, Vector3* angles) {
  if (angles == nullptr) return false;
  const float lengthA = a.Length(), lengthB = b.Length();
  // Written as a negated comparison so that NaN lengths are refused along with zero.
  if (!(lengthA > 0.0f) || !(lengthB > 0.0f)) return false;
  Vector3 an, bn;
  a.DivideScalar(lengthA, an);
  b.DivideScalar(lengthB, bn);
  if (bn == an || bn == -an) return false;
  Vector3 x;
  x.Cross(an, bn);
  // Directions parallel within rounding have no common normal either.
  const float lengthX = x.Length();
  if (!(lengthX > 0.0f)) return false;
  x *= 1.0f / lengthX;
  Vector3 z;
  // x cross y gives z, which keeps the frame right-handed. For a = (1, 0, 0) and b = (0, 1, 0), x
  // is (0, 0, 1) and z is (-1, 0, 0), and the angles come out as (0, -pi/2, 0).
  z.Cross(x, bn);
  const Matrix3 frame = {{{x.x, bn.x, z.x}, {x.y, bn.y, z.y}, {x.z, bn.z, z.z}}};
  frame.ToEuler(*angles);
  return true;
}
