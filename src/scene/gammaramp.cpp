/*
 * Fills a ramp of three equal 256-entry channels, stored one after another, from the formula
 * chosen by kind. Kinds 3 to 6 cut the input to 2, 4, 8 or 16 levels.
 */
#include "scene/gammaramp.h"

#include <algorithm>
#include <cmath>

namespace {

// Exponents of the brightening curves, kinds 7 to 10 (single-precision values).
constexpr float kCurveExponents[] = {0.3636f, 0.303f, 0.2597f, 0.2272f};

std::uint32_t Entry(int kind, std::uint32_t i) {
  switch (kind) {
    case 0: return 0;
    case 1: return 60000;
    case 2: return i * 256;
    case 3: return (i >> 7) << 15;
    case 4: return (i >> 6) << 14;
    case 5: return (i >> 5) << 13;
    case 6: return (i >> 4) << 12;
    default: {
      // BuildGammaRamp's range check keeps this index within the table. For kind 7, i = 64 gives
      // 0.25^0.3636 * 256, cut to 154, and so 39424.
      const double exponent = static_cast<double>(kCurveExponents[kind - 7]);
      return static_cast<std::uint32_t>(std::pow(static_cast<double>(i) / 256.0, exponent) * 256.0) << 8;
    }
  }
}

}  // namespace

bool BuildGammaRamp(int kind, GammaRamp& ramp) {
  if (kind < 0 || kind > 10) return false;
  for (std::uint32_t i = 0; i < 256; ++i) {
    const auto value = static_cast<std::uint16_t>(std::min<std::uint32_t>(Entry(kind, i), 65535));
    for (int channel = 0; channel < 3; ++channel) ramp[static_cast<std::size_t>(channel * 256) + i] = value;
  }
  return true;
}
