/*
 * Computes the texels of two lookup textures and writes them into memory the caller supplies. The
 * two fill functions each pass a small texel function to one shared row loop, which owns the
 * pointer and pitch handling. Texel functions work on plain coordinates and keep no state, so one
 * texel can be computed without a texture.
 */
#include "gfxdevice/generatedtextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::uint32_t GreyTexel(std::uint8_t value) { return 0x01010101u * value; }

std::uint32_t Argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

template <typename Texel>
void FillLevel(void* pixels, std::int32_t pitch, std::int32_t width, std::int32_t height, const Texel& texel) {
  // A row needs four bytes per texel, so a null level or a smaller pitch, including a negative
  // one, leaves the memory untouched.
  if (pixels == nullptr || pitch < width * 4) return;
  for (std::int32_t y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t value = texel(x, y);
      std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &value, 4);
    }
  }
}

}  // namespace

std::uint8_t ChannelByte(float value) {
  // The negated test also catches NaN, which would otherwise reach lround.
  if (!(value > 0.0f)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::min(value, 1.0f) * 255.0f));
}

std::uint32_t SpecularPowerTexel(float u, float v, float exponent) {
  const float length = std::sqrt(u * u + v * v);
  const float x = length > 0.0f ? u / length : 0.0f;
  // Powers of 0.5 or less end at 0. With u = v and exponent 1, x is 0.7071, giving 0.4142 and byte
  // 106.
  return GreyTexel(ChannelByte((std::pow(x, exponent) - 0.5f) * 2.0f));
}

Vector3 CubeTexelDirection(int face, int x, int y, int size) {
  // The half offset samples texel centres: with size 4, x = 0 gives -0.75 and x = 3 gives 0.75.
  const float s = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 1.0f;
  const float t = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 1.0f;
  switch (face) {
    case 0: return {1.0f, -t, -s};
    case 1: return {-1.0f, -t, s};
    case 2: return {s, 1.0f, t};
    case 3: return {s, -1.0f, -t};
    case 4: return {s, -t, 1.0f};
    default: return {-s, -t, -1.0f};
  }
}

std::uint32_t NormalisationTexel(const Vector3& direction) {
  const float length = direction.Length();
  const Vector3 n = length > 0.0f ? direction * (1.0f / length) : Vector3{};
  // Maps -1..1 to 0..1 per axis, so +x becomes 0xFFFF8080.
  return Argb(255, ChannelByte((n.x + 1.0f) * 0.5f), ChannelByte((n.y + 1.0f) * 0.5f), ChannelByte((n.z + 1.0f) * 0.5f));
}

void FillSpecularPowerLevel(void* pixels, std::int32_t pitch, std::int32_t width, std::int32_t height, float exponent) {
  FillLevel(pixels, pitch, width, height, [&](std::int32_t x, std::int32_t y) {
    return SpecularPowerTexel((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                              (static_cast<float>(y) + 0.5f) / static_cast<float>(height), exponent);
  });
}

void FillNormalisationFace(void* pixels, std::int32_t pitch, std::int32_t size, int face) {
  FillLevel(pixels, pitch, size, size,
            [&](std::int32_t x, std::int32_t y) { return NormalisationTexel(CubeTexelDirection(face, x, y, size)); });
}
