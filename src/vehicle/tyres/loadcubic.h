#pragma once
// LoadCubic: a tyre's grip factor as a cubic in the load, A x^3 + B x^2 +
// C x + D, from 1 at no load to its end value at the end load, flat there.
// LoadCubicF (loadcubicf.h) holds the same in floats.

struct LoadCubic {
  // Fits f(0) = 1, f'(0) = -|slope|, f(endLoad) = endValue limited to 0..1,
  // f'(endLoad) = 0. A singular system stores the constant 1. Returns the
  // solver's result (0 on success, -1 when singular).
  int Fit(double slope, double endValue, double endLoad);
  // The factor at a load; loads beyond the end load read as the end load.
  double Evaluate(double load) const;

  double A = 0.0, B = 0.0, C = 0.0, D = 1.0;
  double loadLimit = 0.0;
};

// The fit both forms share: A, B, C, D into out.
int FitLoadCubic(double slope, double endValue, double endLoad, double out[4]);
