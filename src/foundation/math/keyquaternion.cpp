/*
 * Reorders components between this scalar-last layout and the scalar-first Quaternion, which does
 * the rotation and blending arithmetic.
 */
#include "foundation/math/keyquaternion.h"

#include "foundation/math/matrix3.h"
#include "foundation/math/quaternion.h"

void KeyQuaternion::ToMatrix(float (&out)[3][4]) const {
  Matrix3 rotation;
  Quaternion{w, x, y, z}.ToMatrix(rotation);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[i][j] = rotation.m[i][j];
    out[i][3] = 0.0f;
  }
}

void KeyQuaternion::Slerp(KeyQuaternion& out, const KeyQuaternion& q0, const KeyQuaternion& q1, float t) {
  Quaternion blend;
  blend.Slerp({q0.w, q0.x, q0.y, q0.z}, {q1.w, q1.x, q1.y, q1.z}, t);
  // Written only after both inputs were read, which is what lets out be one of them.
  out = {blend.x, blend.y, blend.z, blend.w};
}
