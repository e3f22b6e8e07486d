/*
 * Interpolates values round a closed ring with cubic Hermite pieces. The constructor works out one
 * slope per value, and At blends two neighbouring values and their slopes, so adjoining pieces
 * meet smoothly, the last and first included.
 */
#include "periodicprofile.h"

#include <cstddef>

PeriodicProfile::PeriodicProfile(std::vector<double> values, std::vector<double> lengths)
    : values_(std::move(values)), lengths_(std::move(lengths)), slopes_(values_.size(), 0.0) {
  const std::size_t n = values_.size();
  if (n < 2) return;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t before = (k + n - 1) % n;
    const double lengthBefore = lengths_[before];
    const double lengthAfter = lengths_[k];
    const double secantBefore = (values_[k] - values_[before]) / lengthBefore;
    const double secantAfter = (values_[(k + 1) % n] - values_[k]) / lengthAfter;
    // At a peak, a dip or beside a flat stretch the slope stays 0, so the curve does not overshoot
    // the values.
    if (secantBefore * secantAfter <= 0.0) continue;
    // A weighted harmonic mean leans to the gentler side: equal lengths with secants 1 and 3 give
    // 1.5.
    slopes_[k] = 3.0 * (lengthBefore + lengthAfter) /
                 ((2.0 * lengthAfter + lengthBefore) / secantBefore + (lengthAfter + 2.0 * lengthBefore) / secantAfter);
  }
}

double PeriodicProfile::At(int element, double t) const {
  const std::size_t n = values_.size();
  const std::size_t k = static_cast<std::size_t>(element) % n;
  const std::size_t next = (k + 1) % n;
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
  const double h10 = t3 - 2.0 * t2 + t;
  const double h01 = -2.0 * t3 + 3.0 * t2;
  const double h11 = t3 - t2;
  const double length = lengths_[k];
  return h00 * values_[k] + h10 * length * slopes_[k] + h01 * values_[next] + h11 * length * slopes_[next];
}
