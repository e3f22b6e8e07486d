#pragma once
// One colour channel as a byte: the low byte of value x 255, the way the
// packed colours of materials and scenes are made. Values from damaged files
// may lie far outside 0..1 or not be numbers: the product is held to the
// int32 range first (where the conversion is defined) and NaN gives 0.
#include <algorithm>
#include <cmath>
#include <cstdint>

inline std::uint32_t ColourByte(float value) {
  const double scaled = static_cast<double>(value) * 255.0;
  if (std::isnan(scaled)) return 0;
  const double held = std::clamp(scaled, -2147483648.0, 2147483647.0);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(held)) & 0xFFu;
}
