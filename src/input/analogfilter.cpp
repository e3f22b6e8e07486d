/*
 * Keeps a newest-first history for each input and replaces the chosen inputs by a mean that drops
 * one lowest and one highest sample, so a single spike does not reach the result.
 */
#include "input/analogfilter.h"

#include <algorithm>

namespace {

int SampleCount(int n) { return std::clamp(n, AnalogFilter::kMinSamples, AnalogFilter::kMaxSamples); }

}  // namespace

void AnalogFilter::Push(const Values& values, int n) {
  n = SampleCount(n);
  for (int q = 0; q < kQuantities; ++q) {
    History& history = histories[static_cast<std::size_t>(q)];
    // The ranges overlap, so the copy runs from the back; the oldest of the n entries drops out.
    std::copy_backward(history.begin(), history.begin() + (n - 1), history.begin() + n);
    history[0] = values[static_cast<std::size_t>(q)];
  }
}

void AnalogFilter::Apply(int mask, int n, Values& values) const {
  for (int q = 0; q < kQuantities; ++q)
    if ((mask & (1 << q)) != 0)
      values[static_cast<std::size_t>(q)] = FilterTrimmedMean(histories[static_cast<std::size_t>(q)], n);
}

float FilterTrimmedMean(const AnalogFilter::History& history, int n) {
  n = SampleCount(n);
  AnalogFilter::History sorted = history;
  std::sort(sorted.begin(), sorted.begin() + n);
  float sum = 0.0f;
  for (int i = 1; i <= n - 2; ++i) sum += sorted[static_cast<std::size_t>(i)];
  // n is at least 3, so the divisor is at least 1; 0, 0.2, 0.4 and 1 give 0.6 / 2 = 0.3.
  return sum / static_cast<float>(n - 2);
}
