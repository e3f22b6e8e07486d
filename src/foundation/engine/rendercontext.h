#pragma once
// The render context that the engine start-up creates: the current matrix,
// the fixed texture-projection matrix and the floating-point precision found
// at construction.
#include <cstdint>

#include "foundation/math/enginematrix.h"
#include "foundation/base/precisionguard.h"

struct RenderContext {
  // Starts as the identity.
  EngineMatrix matrix;
  // Turns clip-space x, y into texture u, v (half scale, y flipped, z
  // dropped, w carried into the offset row); the flags word is 1.
  EngineMatrix textureProjection = {
      EngineMatrix::kIdentity,
      {{{0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}}}};
  // The precision-control bits (mask 0x300) at construction.
  std::uint16_t savedPrecision = Fpu::Precision();
};
