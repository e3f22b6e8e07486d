#pragma once
// Single-precision unit quaternion for a rotation, scalar first (w, x, y, z),
// following the rotation and Euler-angle conventions of Matrix3.
#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"

struct Quaternion {
  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  float Dot(const Quaternion& q) const { return w * q.w + x * q.x + y * q.y + z * q.z; }

  // The quaternion of a rotation matrix (either of the two signs).
  static void FromMatrix(const Matrix3& M, Quaternion& out);
  // The rotation matrix of this unit quaternion.
  void ToMatrix(Matrix3& out) const;
  // From Euler angles: qy * qx * qz, each built from half its angle.
  static void FromEuler(const Vector3& angles, Quaternion& out);
  // Through the matrix and Matrix3::ToEuler.
  void ToEuler(Vector3& angles) const;
  // Axis times angle: (x, y, z) 2 acos(w) / sqrt(1 - w^2); the zero vector
  // when 1 - w^2 is not positive.
  void ToRotationVector(Vector3& out) const;
  // this = the blend of q0 and q1 at t along the shorter rotation; spherical
  // unless the two are nearly equal (dot product 0.98 or more), where the
  // blend is linear and not renormalised. this may be q0 or q1.
  void Slerp(const Quaternion& q0, const Quaternion& q1, float t);

  friend bool operator==(const Quaternion&, const Quaternion&) = default;
};
static_assert(sizeof(Quaternion) == 16);

