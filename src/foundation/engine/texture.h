#pragma once
// A texture: a surface the device samples, shared by its upper-cased file
// name. Textures come in arrays of frames (one for a still texture); the
// first frame's reference count counts users of the whole array.
#include <cstdint>

#include "foundation/engine/surface.h"

struct Texture : Surface {
  static constexpr int kNameSize = 64;
  // Extra bits the scene engine reads.
  static constexpr std::uint32_t kNoReduction = 0x1;
  static constexpr std::uint32_t kNoCompression = 0x8000;
  static constexpr std::uint32_t kAnySize = 0x100000;

  std::uint32_t extraFlags = 0;
  char textureName[kNameSize] = {};
  std::int32_t frameIndex = 0;
  std::int32_t frameCount = 1;
};
