#pragma once
// Look-ups in the small tables of the body model and the AI. Every index is
// clamped to its table; a NaN position reads the first entry (the middle
// one for the symmetric table).
#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/math/roundtoeven.h"

// The lower index of the segment holding position a (not a NaN), clamped to
// 0..last, as a float: it is an exact whole number, so the fraction a - index
// needs no conversion back from an integer.
inline float TableSegmentStart(float a, float last) { return std::clamp(RoundToEven(a - 0.5f), 0.0f, last); }

// The entry at start (a whole number within the table) and the next one,
// interpolated at a.
template <std::size_t N>
float TableInterpolate(const std::array<float, N>& entries, float start, float a) {
  const auto i = static_cast<std::size_t>(start);
  return entries[i] + (entries[i + 1] - entries[i]) * (a - start);
}

// 15 entries: the last segment extrapolates past entry 14. Inline: the AI's
// speed planning asks it many times a step.
inline float LookupTable15(const std::array<float, 15>& entries, float scale, float x) {
  const float a = scale * x;
  if (!(a >= 0.0f)) return entries[0];  // below the table, or NaN
  return TableInterpolate(entries, TableSegmentStart(a, 13.0f), a);
}

// 32 entries: past entry 31 the last entry.
inline float LookupTable32(const std::array<float, 32>& entries, float scale, float x) {
  const float a = scale * x;
  if (!(a >= 0.0f)) return entries[0];
  if (RoundToEven(a - 0.5f) > 30.0f) return entries[31];
  return TableInterpolate(entries, TableSegmentStart(a, 30.0f), a);
}
// 33 entries over x = -1..1, 16 a unit, entry 16 at 0 and the index running
// backwards with x; x outside -1..1 reads the end entry.
float SymmetricTableLookup(const std::array<float, 33>& values, float x);
// The largest of four values.
float MaxOfFour(float a, float b, float c, float d);
