#pragma once
// An image of the engine: a texture, a render target or the back buffer. The
// graphics device reads and writes these fields; the device objects behind a
// surface are the device's own.
#include <cstdint>
#include <string>

struct Surface {
  // Kind bits.
  static constexpr std::uint32_t kSystemSurface = 0x1;
  static constexpr std::uint32_t kVideoSurface = 0x2;
  static constexpr std::uint32_t kSystemTexture = 0x4;
  static constexpr std::uint32_t kVideoTexture = 0x8;
  static constexpr std::uint32_t kRenderTarget = 0x40;
  static constexpr std::uint32_t kBackBuffer = 0x2000;

  std::uint32_t kind = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitsPerPixel = 0;
  std::int32_t mipLevels = 1;
  std::int32_t formatCode = 255;
  std::string name;
  // While locked: the pixels and the row pitch in bytes.
  void* lockPointer = nullptr;
  std::int32_t pitch = 0;
  // The device's objects for the kinds 0x1, 0x2, 0x4 and 0x8 (none on the
  // null device).
  void* objects[4] = {};
};
