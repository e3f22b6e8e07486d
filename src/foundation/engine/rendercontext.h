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
  // Maps projected coordinates to texture coordinates: rows (0.5, 0, 0, 0),
  // (0, -0.5, 0, 0), (0, 0, 0, 0), (0, 0, 1, 1), with the flags word 1.
  EngineMatrix textureProjection = {
      EngineMatrix::kIdentity,
      {{{0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}}}};
  // The precision-control bits (mask 0x300) at construction.
  std::uint16_t savedPrecision = Fpu::Precision();
};
