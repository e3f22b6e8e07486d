/*
 * Interpolates the symmetric table from the entry nearest x towards the neighbour on x's side, and
 * picks the largest of four values.
 */
#include "vehicle/bodymodel/tablelookup.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/roundtoeven.h"

float SymmetricTableLookup(const std::array<float, 33>& values, float x) {
  if (std::isnan(x)) return values[16];
  const float s = 16.0f * std::clamp(x, -1.0f, 1.0f);
  const int i = RoundToEvenInt(s);
  const float p = values[16 - i];
  const float d = s - static_cast<float>(i);
  // At x = 1 or -1 this return avoids reading an entry outside the table.
  if (d == 0.0f) return p;
  return d < 0.0f ? p - d * (values[17 - i] - p) : p + d * (values[15 - i] - p);
}

float MaxOfFour(float a, float b, float c, float d) { return std::max(std::max(a, b), std::max(c, d)); }
