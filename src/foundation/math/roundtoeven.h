#pragma once
// Rounding to the nearest whole number, ties to even: what std::nearbyint
// gives in the default rounding mode (which the program never leaves), signed
// zeros, infinities and NaNs included. Inline and without a library call, so
// the table look-ups of the AI and the body model keep their values in
// registers.
#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

// The nearest whole number to v as an integer, ties to even, for |v| below
// 2^31: the processor's own conversion, which rounds in the default mode,
// so a look-up index costs one instruction rather than a rounding sequence.
inline std::int32_t RoundToEvenInt(float v) {
#if defined(__SSE__)
  return _mm_cvtss_si32(_mm_set_ss(v));
#else
  return static_cast<std::int32_t>(RoundToEven(v));
#endif
}
