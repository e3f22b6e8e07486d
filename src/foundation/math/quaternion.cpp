/*
 * Converts rotations between quaternion, matrix, Euler-angle and rotation-vector form, and blends
 * two quaternions. The formulas assume unit quaternions and pure rotation matrices; nothing here
 * normalises its input or result. Euler angles are read back through the matrix, so ToEuler
 * depends on ToMatrix keeping the conventions of Matrix3.
 */
#include "foundation/math/quaternion.h"

#include <cmath>

namespace {

// The weights of the blend k0 q0 + k1 q1 of two rotations whose dot product
// is dot; for a negative dot k1 comes out negated (q1 taken as -q1, the
// shorter way round).
void SlerpWeights(float dot, float t, float& k0, float& k1) {
  const float sign = dot < 0.0f ? -1.0f : 1.0f;
  const float d = dot * sign;
  // Close to d = 1 the sine below tends to 0 and the division loses its accuracy, hence the linear
  // weights. For dot 0 and t 0.5 the angle is pi / 2 and both weights are about 0.707.
  if (1.0f - d > 0.02f) {
    const float a = std::acos(d);
    const float s = std::sin(a);
    k0 = std::sin((1.0f - t) * a) / s;
    k1 = std::sin(t * a) / s;
  } else {
    k0 = 1.0f - t;
    k1 = t;
  }
  k1 *= sign;
}

}  // namespace

void Quaternion::FromMatrix(const Matrix3& M, Quaternion& out) {
  const auto& m = M.m;
  // For a rotation t equals 4 w^2, so root is 2 w and the identity gives t = 4, w = 1. At or below
  // 0.0625 (w up to 0.125) dividing by root would magnify rounding errors, so the largest diagonal
  // element picks x, y or z as the divisor instead. A half turn about x, diagonal (1, -1, -1), has
  // t = 0 and gives r = 2, x = 1.
  const float t = m[0][0] + m[1][1] + m[2][2] + 1.0f;
  if (t > 0.0625f) {
    const float root = std::sqrt(t);
    const float s = 0.5f / root;
    out = {root * 0.5f, s * (m[2][1] - m[1][2]), s * (m[0][2] - m[2][0]), s * (m[1][0] - m[0][1])};
  } else if (m[1][1] < m[0][0] && m[2][2] < m[0][0]) {
    const float r = std::sqrt(m[0][0] + 1.0f - m[1][1] - m[2][2]);
    const float s = 0.5f / r;
    out = {s * (m[2][1] - m[1][2]), r * 0.5f, s * (m[1][0] + m[0][1]), s * (m[2][0] + m[0][2])};
  } else if (m[2][2] < m[1][1]) {
    const float r = std::sqrt(m[1][1] + 1.0f - m[0][0] - m[2][2]);
    const float s = 0.5f / r;
    out = {s * (m[0][2] - m[2][0]), s * (m[1][0] + m[0][1]), r * 0.5f, s * (m[2][1] + m[1][2])};
  } else {
    const float r = std::sqrt(m[2][2] + 1.0f - m[0][0] - m[1][1]);
    const float s = 0.5f / r;
    out = {s * (m[1][0] - m[0][1]), s * (m[2][0] + m[0][2]), s * (m[2][1] + m[1][2]), r * 0.5f};
  }
}

void Quaternion::ToMatrix(Matrix3& out) const {
  out = {{{1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y - 2.0f * w * z, 2.0f * x * z + 2.0f * w * y},
          {2.0f * x * y + 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z - 2.0f * w * x},
          {2.0f * x * z - 2.0f * w * y, 2.0f * y * z + 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y}}};
}

void Quaternion::FromEuler(const Vector3& angles, Quaternion& out) {
  const float sx = std::sin(angles.x * 0.5f), cx = std::cos(angles.x * 0.5f);
  const float sy = std::sin(angles.y * 0.5f), cy = std::cos(angles.y * 0.5f);
  const float sz = std::sin(angles.z * 0.5f), cz = std::cos(angles.z * 0.5f);
  out = {cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
         cx * cy * sz - sx * sy * cz};
}

void Quaternion::ToEuler(Vector3& angles) const {
  Matrix3 M;
  ToMatrix(M);
  M.ToEuler(angles);
}

void Quaternion::ToRotationVector(Vector3& out) const {
  // b is the squared sine of half the angle. Testing it also keeps a w rounded slightly past 1
  // away from acos, which would return NaN. A negative w gives an angle above pi, not the shorter
  // equivalent.
  const float b = 1.0f - w * w;
  if (b > 0.0f) {
    out = Vector3{x, y, z} * (2.0f * std::acos(w) / std::sqrt(b));
  } else {
    out = {};
  }
}

void Quaternion::Slerp(const Quaternion& q0, const Quaternion& q1, float t) {
  float k0, k1;
  // With a negative dot product, t = 1 yields -q1, which is the same rotation as q1.
  SlerpWeights(q0.Dot(q1), t, k0, k1);
  *this = {k0 * q0.w + k1 * q1.w, k0 * q0.x + k1 * q1.x, k0 * q0.y + k1 * q1.y, k0 * q0.z + k1 * q1.z};
}
