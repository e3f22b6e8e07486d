#pragma once
// A value along a closed lap given at element ends (knots), made smooth: a
// cubic Hermite curve per element whose knot slopes are the weighted
// harmonic mean of the neighbouring slopes (0 where they differ in sign or
// one is flat). The curve is C1, never overshoots its knots, and an element
// whose two ends are equal stays constant.
#include <vector>

class PeriodicProfile {
 public:
  // values[k] is the value at the start of element k, lengths[k] its length
  // (> 0); element k ends where element k + 1 (or 0 after the last) starts.
  PeriodicProfile(std::vector<double> values, std::vector<double> lengths);
  // The value t (0..1) of the way along element k.
  double At(int element, double t) const;

 private:
  std::vector<double> values_;
  std::vector<double> lengths_;
  std::vector<double> slopes_;
};
