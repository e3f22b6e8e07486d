#include "vehicle/bodymodel/tablelookup.h"

#include <algorithm>
#include <cmath>

namespace {

// The lower index of the segment holding position a, clamped to 0..last.
int SegmentIndex(float a, int last) {
  const float i = std::nearbyint(a - 0.5f);
  return static_cast<int>(std::clamp(i, 0.0f, static_cast<float>(last)));
}

}  // namespace

float LookupTable15(const std::array<float, 15>& entries, float scale, float x) {
  const float a = scale * x;
  if (!(a >= 0.0f)) return entries[0];  // below the table, or NaN
  const int i = SegmentIndex(a, 13);
  return entries[i] + (entries[i + 1] - entries[i]) * (a - static_cast<float>(i));
}

float LookupTable32(const std::array<float, 32>& entries, float scale, float x) {
  const float a = scale * x;
  if (!(a >= 0.0f)) return entries[0];
  if (std::nearbyint(a - 0.5f) > 30.0f) return entries[31];
  const int i = SegmentIndex(a, 30);
  return entries[i] + (entries[i + 1] - entries[i]) * (a - static_cast<float>(i));
}

float SymmetricTableLookup(const std::array<float, 33>& values, float x) {
  if (std::isnan(x)) return values[16];
  const float s = 16.0f * std::clamp(x, -1.0f, 1.0f);
  const int i = static_cast<int>(std::nearbyint(s));
  const float p = values[16 - i];
  const float d = s - static_cast<float>(i);
  if (d == 0.0f) return p;
  return d < 0.0f ? p - d * (values[17 - i] - p) : p + d * (values[15 - i] - p);
}

float MaxOfFour(float a, float b, float c, float d) { return std::max(std::max(a, b), std::max(c, d)); }
