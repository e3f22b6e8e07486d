#pragma once
// The grain of the generated textures: a fixed hash of a texel (the same
// picture on every build) and a colour shaded by a signed amount.
#include <algorithm>
#include <cstdint>

inline std::uint32_t TexelHash(std::uint32_t x, std::uint32_t y) {
  std::uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

inline std::uint32_t ShadeArgb(std::uint32_t argb, int delta) {
  std::uint32_t out = argb & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int channel = std::clamp(static_cast<int>((argb >> shift) & 0xFF) + delta, 0, 255);
    out |= static_cast<std::uint32_t>(channel) << shift;
  }
  return out;
}
