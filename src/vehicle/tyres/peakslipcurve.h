#pragma once
// PeakSlipCurve: the peak slip of a tyre as a function of its load, from two
// peak slips and a load factor (LatPeak, LongPeak); PeakSlipLine
// (peakslipline.h) is its single-precision straight-line form. A factor of
// 0 or less is traced and its reciprocal held as 0, so that the load term
// drops out.

struct PeakSlipCurve {
  // mean = (a + b) / 2, halfDifference = (a - b) / 2, 1 / factor.
  void Set(double a, double b, double factor);

  double mean = 0.0;
  double halfDifference = 0.0;
  double loadFactor = 0.0;
  double reciprocalLoadFactor = 0.0;
};

// True for a factor above 0; traces one that is not.
bool CheckTireLoadFactor(double factor);
