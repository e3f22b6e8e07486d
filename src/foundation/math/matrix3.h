#pragma once
// Single-precision 3x3 rotation matrix, stored by rows (m[row][column]),
// applied to column vectors: v' = M v. Used as an orientation, column i is
// body axis i expressed in the parent frame; M takes body coordinates to
// world coordinates, M^T the other way.
//
// Euler angles are a Vector3 of radians (x, y, z) standing for
// M = Ry(y) Rx(x) Rz(z), each a right-handed rotation about one axis.
// A rotation vector points along the axis and is as long as the angle.
#include "foundation/math/vector3.h"

struct Matrix3 {
  float m[3][3] = {};

  static constexpr Matrix3 Identity() { return {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}}; }
  // The elementary rotations by an angle in radians.
  static Matrix3 RotationX(float angle);
  static Matrix3 RotationY(float angle);
  static Matrix3 RotationZ(float angle);
  // Axis-angle: turns |r| radians about r's direction; r = 0 gives identity.
  static Matrix3 FromRotationVector(const Vector3& r);

  Matrix3 Transposed() const;

  // out = M v (out may be v, here and below). Inline, with the three below:
  // the body model turns vectors between its frames many times a step.
  void Transform(const Vector3& v, Vector3& out) const {
    out = {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
           m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // out = transpose(M) v: world to body.
  void TransformTransposed(const Vector3& v, Vector3& out) const {
    out = {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
           m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
  }
  // out = origin + M v.
  void TransformPoint(const Vector3& origin, const Vector3& v, Vector3& out) const {
    Vector3 turned;
    Transform(v, turned);
    out = origin + turned;
  }
  // out = transpose(M) (point - origin).
  void WorldToLocal(const Vector3& origin, const Vector3& point, Vector3& out) const {
    TransformTransposed(point - origin, out);
  }
  // this = a b (a or b may be this matrix).
  void Multiply(const Matrix3& a, const Matrix3& b);

  // out = Ry(y) Rx(x) Rz(z).
  static void FromAngles(const Vector3& angles, Matrix3& out);
  // The Euler angles of this rotation: x in [-pi/2, pi/2]; at x = plus or
  // minus pi/2 the whole turn about the vertical goes into y and z is 0.
  void ToEuler(Vector3& angles) const;
  // this = Ry(a) Rz(b).
  void FromTwoAngles(float a, float b);

  // this = this Rx(angle) (likewise Ry, Rz): turns about the body's own
  // axis and writes the resulting Euler angles to `angles`.
  void RotateLocalX(float angle, Vector3& angles);
  void RotateLocalY(float angle, Vector3& angles);
  void RotateLocalZ(float angle, Vector3& angles);
  // this = this R(r): r is a body-frame rotation vector; r = 0 is a no-op.
  void RotateLocal(const Vector3& r);
  // this = R(r) this: r is a world-frame rotation vector; r = 0 is a no-op.
  void RotateWorld(const Vector3& r);

  // Look-at orientation: -z along `forward`, y tilted as near to `up` as
  // forward allows. Degenerate inputs fall back to the
  // x axis (1, 0, 0) and the y axis (0, 1, 0).
  static void FromForwardUp(const Vector3& forward, const Vector3& up, Matrix3& out);

  friend bool operator==(const Matrix3&, const Matrix3&) = default;
};
static_assert(sizeof(Matrix3) == 36);

// The Euler angles of the orientation whose y axis points along b and whose
// x axis along a x b. False (angles untouched) when angles is null, a or b is
// zero, or the two directions are parallel.
bool AnglesBetweenVectors(const Vector3& a, const Vector3& b, Vector3* angles);
