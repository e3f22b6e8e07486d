#pragma once
// Whether y / divisor, rounded to float, lies below limit (divisor > 0),
// mostly without the division: it is done only when y lies within a
// hundred-thousandth of limit * divisor (exact in double). Farther off, the
// rounding of the quotient cannot carry it across the limit, so comparing y
// alone gives the same answer, NaNs and infinities included.
#include <cmath>

inline bool QuotientBelow(float y, float divisor, float limit) {
  if (std::isnormal(limit)) {
    const double boundary = static_cast<double>(limit) * static_cast<double>(divisor);
    const double margin = std::fabs(boundary) * 1e-5;
    if (y < boundary - margin) return true;
    if (y > boundary + margin) return false;
  }
  return y / divisor < limit;
}
