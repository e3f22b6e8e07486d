#pragma once
// Look-ups in the small tables of the body model and the AI. Every index is
// clamped to its table; a NaN position reads the first entry (the middle
// one for the symmetric table).
#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/math/roundtoeven.h"

// The lower index of the segment holding position a, clamped to 0..last.
inline int TableSegmentIndex(float a, int last) {
  const float i = RoundToEven(a - 0.5f);
  return static_cast<int>(std::clamp(i, 0.0f, static_cast<float>(last)));
}

// 15 entries: the last segment extrapolates past entry 14. Inline: the AI's
// speed planning asks it many times a step.
inline float LookupTable15(const std::array<float, 15>& entries, float scale, float x) {
  const float a = scale * x;
  if (!(a >= 0.0f)) return entries[0];  // below the table, or NaN
  const int i = TableSegmentIndex(a, 13);
  return entries[i] + (entries[i + 1] - entries[i]) * (a - static_cast<float>(i));
}

// 32 entries: past entry 31 the last entry.
inline float LookupTable32(const std::array<float, 32>& entries, float scale, float x) {
  const float a = scale * x;
  if (!(a >= 0.0f)) return entries[0];
  if (RoundToEven(a - 0.5f) > 30.0f) return entries[31];
  const int i = TableSegmentIndex(a, 30);
  return entries[i] + (entries[i + 1] - entries[i]) * (a - static_cast<float>(i));
}
// 33 entries over x = -1..1, 16 a unit, entry 16 at 0 and the index running
// backwards with x; x outside -1..1 reads the end entry.
float SymmetricTableLookup(const std::array<float, 33>& values, float x);
// The largest of four values.
float MaxOfFour(float a, float b, float c, float d);
