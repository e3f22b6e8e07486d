#pragma once
// Look-ups in the small tables of the body model and the AI. Every index is
// clamped to its table; a NaN position reads the first entry (the middle
// one for the symmetric table).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "foundation/math/roundtoeven.h"

// The segment of a table that holds position a: its lower entry, and the
// same as a float for the fraction a - start.
struct TableSegment {
  std::size_t index;
  float start;
};

// The segment holding position a (not a NaN): a - 0.5 rounded to the nearest
// whole number, ties to even, clamped to 0..last. The start is that whole
// number as a float, -0 included where the rounding gives it, so that a -
// start rounds as the float rounding always made it.
[[gnu::always_inline]] inline TableSegment TableSegmentAt(float a, std::int32_t last) {
  const float s = a - 0.5f;
  if (!(std::fabs(s) < 0x1p30f)) {  // far beyond either end
    const float start = std::clamp(RoundToEven(s), 0.0f, static_cast<float>(last));
    return {static_cast<std::size_t>(start), start};
  }
  const std::int32_t i = std::clamp(RoundToEvenInt(s), 0, last);
  const bool negativeZero = i == 0 && std::signbit(s) && s >= -0.5f;
  return {static_cast<std::size_t>(i), negativeZero ? -0.0f : static_cast<float>(i)};
}

// The segment's entry and the next one, interpolated at a.
template <std::size_t N>
[[gnu::always_inline]] inline float TableInterpolate(const std::array<float, N>& entries, TableSegment segment, float a) {
  const std::size_t i = segment.index;
  return entries[i] + (entries[i + 1] - entries[i]) * (a - segment.start);
}

// 15 entries: the last segment extrapolates past entry 14. Always inline:
// the AI's speed planning asks it many times a step, on its serial chain.
[[gnu::always_inline]] inline float LookupTable15(const std::array<float, 15>& entries, float scale, float x) {
  const float a = scale * x;
  if (!(a >= 0.0f)) return entries[0];  // below the table, or NaN
  return TableInterpolate(entries, TableSegmentAt(a, 13), a);
}

// 32 entries: past entry 31 the last entry.
[[gnu::always_inline]] inline float LookupTable32(const std::array<float, 32>& entries, float scale, float x) {
  const float a = scale * x;
  if (!(a >= 0.0f)) return entries[0];
  const TableSegment segment = TableSegmentAt(a, 31);
  if (segment.index > 30) return entries[31];
  return TableInterpolate(entries, segment, a);
}
// 33 entries over x = -1..1, 16 a unit, entry 16 at 0 and the index running
// backwards with x; x outside -1..1 reads the end entry.
float SymmetricTableLookup(const std::array<float, 33>& values, float x);
// The largest of four values.
float MaxOfFour(float a, float b, float c, float d);
