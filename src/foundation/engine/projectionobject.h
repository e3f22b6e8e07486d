#pragma once
// What a texture thrown onto the scene from a point of view needs for its
// program registers: its own matrix, the view it projects from and the
// texture it throws. Shadow objects and projectors both carry one.
#include <cstdint>

#include "foundation/math/matrix4.h"

struct Surface;
struct View;

struct ProjectionObject {
  // The programs also read the projection view's view-projection.
  static constexpr std::uint32_t kWithViewProjection = 0x1;

  std::uint32_t flags = 0;
  View* view = nullptr;
  Matrix4 matrix = Matrix4::Identity();
  Surface* texture = nullptr;
};
