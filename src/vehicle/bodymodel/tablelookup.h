#pragma once
// Look-ups in the small tables of the body model and the AI. Every index is
// clamped to its table; a NaN position reads the first entry (the middle
// one for the symmetric table).
#include <array>

// 15 entries: the last segment extrapolates past entry 14.
float LookupTable15(const std::array<float, 15>& entries, float scale, float x);
// 32 entries: past entry 31 the last entry.
float LookupTable32(const std::array<float, 32>& entries, float scale, float x);
// 33 entries over x = -1..1, 16 a unit, entry 16 at 0 and the index running
// backwards with x; x outside -1..1 reads the end entry.
float SymmetricTableLookup(const std::array<float, 33>& values, float x);
// The largest of four values.
float MaxOfFour(float a, float b, float c, float d);
