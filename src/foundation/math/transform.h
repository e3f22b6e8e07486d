#pragma once
// The frame of a view or of an instance in the scene engine: a Matrix4 (row
// vectors, translation in the fourth row) kept together with the position,
// angles and scale it was made from.
//
// An object frame (mode 2) maps object to world coordinates: its block is the
// rotation Ry(y) Rx(x) Rz(z) of its angles (as a row-vector block, the
// transpose of Matrix3::FromAngles) and its translation the position. A view
// frame (any other mode) maps world to view coordinates: its block is
// Matrix3::FromAngles of the negated angles as it stands, the inverse of the
// object frame with the negated angles, and its translation the stored
// position times the block (the stored position of a view is the negated
// camera position).
#include <cstddef>
#include <cstdint>

#include "foundation/math/matrix4.h"
#include "foundation/math/vector3.h"

struct Transform {
  static constexpr std::uint32_t kIdentity = 0x1;
  static constexpr std::uint32_t kScalePending = 0x2;
  static constexpr std::int32_t kViewFrame = 1;
  static constexpr std::int32_t kObjectFrame = 2;

  std::uint32_t flags = kIdentity;
  Matrix4 m = Matrix4::Identity();
  std::int32_t mode = kObjectFrame;
  Vector3 position;
  // Each kept within one turn (the remainder of a division by 2 pi).
  Vector3 angles;
  Vector3 pendingScale = {1.0f, 1.0f, 1.0f};

  // Each output is optional (null to skip).
  void GetPosition(float* x, float* y, float* z) const;
  void GetAngles(float* x, float* y, float* z) const;
  // Euler angles read back from the matrix's block, with the rule of
  // Matrix3::ToEuler (pitch x, yaw y, roll z); each output optional.
  void GetEuler(float* pitch, float* yaw, float* roll) const;

  // Stores the position and sets the translation (object frame: the
  // position; view frame: the position times the block); m33 = 1.
  void SetPosition(float x, float y, float z);
  // Stores the angles, reduced to one turn, and rebuilds the block; a view
  // frame also rebuilds its translation.
  void SetAngles(float x, float y, float z);
  // Stores a scale that ApplyScale applies later.
  void SetScale(float sx, float sy, float sz);
  // With a pending scale: multiplies the block's rows 0, 1 and 2 by the
  // scale's x, y and z and clears the identity and pending flags. Nothing
  // otherwise.
  void ApplyScale();

 private:
  void SetViewTranslation();
};
static_assert(sizeof(Transform) == 108 && offsetof(Transform, m) == 4 && offsetof(Transform, mode) == 68 &&
              offsetof(Transform, position) == 72 && offsetof(Transform, angles) == 84 &&
              offsetof(Transform, pendingScale) == 96);
