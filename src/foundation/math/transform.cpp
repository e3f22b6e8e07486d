/*
 * Keeps a frame's matrix in step with its stored position and angles. The mode decides how each
 * setter derives the matrix, and a view frame's translation depends on its block, so it is
 * recomputed whenever position or angles are set. SetAngles replaces the whole block and with it
 * any applied scale, so a scale has to be applied after the angles.
 */
#include "foundation/math/transform.h"

#include <cmath>

#include "foundation/math/matrix3.h"

namespace {

constexpr float kTurn = 6.2831855f;  // 2 pi

void SetBlock(Matrix4& m, const Matrix3& block) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[i][j] = block.m[i][j];
    m.m[i][3] = 0.0f;
  }
}

}  // namespace

void Transform::GetPosition(float* x, float* y, float* z) const {
  if (x != nullptr) *x = position.x;
  if (y != nullptr) *y = position.y;
  if (z != nullptr) *z = position.z;
}

void Transform::GetAngles(float* x, float* y, float* z) const {
  if (x != nullptr) *x = angles.x;
  if (y != nullptr) *y = angles.y;
  if (z != nullptr) *z = angles.z;
}

void Transform::GetEuler(float* pitch, float* yaw, float* roll) const {
  Matrix3 block;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) block.m[i][j] = m.m[i][j];
  }
  Vector3 euler;
  block.ToEuler(euler);
  if (pitch != nullptr) *pitch = euler.x;
  if (yaw != nullptr) *yaw = euler.y;
  if (roll != nullptr) *roll = euler.z;
}

void Transform::SetViewTranslation() {
  Vector3 translation;
  // TransformNormal ignores row 3, so the previous translation does not leak into the new one.
  Matrix4::TransformNormal(position, translation, m);
  m.m[3][0] = translation.x;
  m.m[3][1] = translation.y;
  m.m[3][2] = translation.z;
  m.m[3][3] = 1.0f;
}

void Transform::SetPosition(float x, float y, float z) {
  position = {x, y, z};
  if (mode == kObjectFrame) {
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    m.m[3][3] = 1.0f;
  } else {
    SetViewTranslation();
  }
  flags &= ~kIdentity;
}

void Transform::SetAngles(float x, float y, float z) {
  // fmod keeps the sign of its input: 7 becomes about 0.717 and -7 about -0.717, so the angles lie
  // between minus and plus one turn.
  angles = {std::fmod(x, kTurn), std::fmod(y, kTurn), std::fmod(z, kTurn)};
  Matrix3 rotation;
  if (mode == kObjectFrame) {
    Matrix3::FromAngles(angles, rotation);
    SetBlock(m, rotation.Transposed());
  } else {
    Matrix3::FromAngles(-angles, rotation);
    SetBlock(m, rotation);
    // Must follow SetBlock, since it multiplies the position by the new block.
    SetViewTranslation();
  }
  flags &= ~kIdentity;
}

void Transform::SetScale(float sx, float sy, float sz) {
  pendingScale = {sx, sy, sz};
  flags |= kScalePending;
}

void Transform::ApplyScale() {
  if ((flags & kScalePending) == 0) return;
  const float scale[3] = {pendingScale.x, pendingScale.y, pendingScale.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[i][j] *= scale[i];
  }
  // Clearing the pending flag stops a second call from scaling again. Scales of 2 and then 3, each
  // applied without SetAngles in between, compound to 6.
  flags &= ~(kIdentity | kScalePending);
}
