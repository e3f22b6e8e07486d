#pragma once
// LoadCubicF: LoadCubic (loadcubic.h) held in floats.

struct LoadCubicF {
  // As LoadCubic::Fit.
  int Fit(double slope, double endValue, double endLoad);

  float A = 0.0f, B = 0.0f, C = 0.0f, D = 1.0f;
  float loadLimit = 0.0f;
};
