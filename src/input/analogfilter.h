#pragma once
// AnalogFilter: the histories of the five analog driving inputs (throttle,
// brake, handbrake, steering, clutch) that the analog control filter smooths
// with a trimmed mean.
#include <array>

class AnalogFilter {
 public:
  static constexpr int kQuantities = 5;
  static constexpr int kMaxSamples = 10;
  static constexpr int kMinSamples = 3;
  using Values = std::array<float, kQuantities>;
  using History = std::array<float, kMaxSamples>;

  // The five values go in front of their histories of n entries.
  void Push(const Values& values, int n);
  // Each quantity whose bit is set in mask (1 throttle, 2 brake, 4
  // handbrake, 8 steering, 16 clutch) becomes the trimmed mean of its
  // first n history values.
  void Apply(int mask, int n, Values& values) const;

  std::array<History, kQuantities> histories{};
};

// The mean of the first n values without the lowest and the highest
// (n is held to 3..10).
float FilterTrimmedMean(const AnalogFilter::History& history, int n);
