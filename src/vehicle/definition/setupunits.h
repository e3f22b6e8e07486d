#pragma once
// SetupUnits: the translated unit labels the garage writes setup values
// with, metric or imperial.
#include <string>

struct SetupUnits {
  // Fills every label for units (0 metric, 1 imperial) from the
  // localisation table; the composite rates are built from translated parts.
  void Refresh(int units);

  std::string angle, pressure, length, force, springRate, damperRate, volume;
};
