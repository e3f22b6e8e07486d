#pragma once
// What stands behind one kind of a Surface on the GL device. System copies
// (kinds 0x1 and 0x4) are pixel arrays in the surface's own format code, one
// per face and level; video copies (0x2 and 0x8) are a GL texture, with a
// framebuffer per face for render targets. The back buffer's video surface
// is the device's back-buffer framebuffer; a depth surface holds a depth
// buffer.
#include <algorithm>
#include <cstdint>
#include <vector>

struct SurfaceObject {
  std::uint32_t kind = 0;  // 0x1, 0x2, 0x4 or 0x8
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t levels = 1;
  std::int32_t faces = 1;
  std::int32_t formatCode = 255;
  // System copies: face-major, levels within a face.
  std::vector<std::vector<std::uint8_t>> pixels;
  // Video copies.
  unsigned texture = 0;
  std::vector<unsigned> framebuffers;  // level 0 of each face
  bool backBuffer = false;
  // A depth surface: the buffer and the format tried successfully (0 D32,
  // 1 D24X8, 2 D16).
  unsigned depthBuffer = 0;
  std::int32_t depthFormat = -1;
  // An open lock of a video surface: the pixels read back, sent at unlock.
  std::vector<std::uint8_t> lockCopy;
  bool locked = false;

  std::int32_t LevelWidth(std::int32_t level) const { return std::max(width >> level, 1); }
  std::int32_t LevelHeight(std::int32_t level) const { return std::max(height >> level, 1); }
  bool HasLevel(std::int32_t level, std::int32_t face) const {
    return level >= 0 && level < levels && face >= 0 && face < faces;
  }
  std::vector<std::uint8_t>* Pixels(std::int32_t level, std::int32_t face) {
    const std::size_t n = static_cast<std::size_t>(face) * static_cast<std::size_t>(levels) +
                          static_cast<std::size_t>(level);
    return HasLevel(level, face) && n < pixels.size() ? &pixels[n] : nullptr;
  }
};

// One level (and cube face) of a surface's object, as GetBestSurface hands
// it out.
struct SurfaceLevel {
  SurfaceObject* object = nullptr;
  std::int32_t level = 0;
  std::int32_t face = 0;
};
