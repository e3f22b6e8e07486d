#pragma once
// The engine's flagged 4x4 matrix: a Matrix4 with a flag that tells the
// identity apart, so that the scene engine can skip multiplications by it.
#include <cstddef>
#include <cstdint>

#include "foundation/math/matrix4.h"

struct EngineMatrix {
  static constexpr std::uint32_t kIdentity = 0x1;

  std::uint32_t flags = kIdentity;
  Matrix4 m = Matrix4::Identity();
};
static_assert(sizeof(EngineMatrix) == 68 && offsetof(EngineMatrix, m) == 4);
