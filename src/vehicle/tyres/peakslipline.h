#pragma once
// PeakSlipLine: a tyre's peak slip as a straight line in its load, in floats.
// A factor of 0 or less is traced and its slope held as 0.

struct PeakSlipLine {
  // start = a, difference = b - a, slope = (b - a) / factor.
  void Set(double a, double b, double factor);

  float start = 0.0f;
  float difference = 0.0f;
  float loadFactor = 0.0f;
  float slope = 0.0f;
};
