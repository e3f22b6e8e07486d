#pragma once
// Rounding to the nearest whole number, ties to even: what std::nearbyint
// gives in the default rounding mode (which the program never leaves), signed
// zeros, infinities and NaNs included. Inline and without a library call, so
// the table look-ups of the AI and the body model keep their values in
// registers.
#include <cmath>

// Adding 2^23 (2^52) to a smaller magnitude leaves no fraction bits, so the
// addition itself rounds; anything at least that large is whole already.
inline float RoundToEven(float v) {
  constexpr float kWhole = 8388608.0f;  // 2^23
  if (!(std::fabs(v) < kWhole)) return v;
  return std::copysign((std::fabs(v) + kWhole) - kWhole, v);
}

inline double RoundToEven(double v) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (!(std::fabs(v) < kWhole)) return v;
  return std::copysign((std::fabs(v) + kWhole) - kWhole, v);
}
