/*
 * Builds a sound by editing one sample buffer in place. Silence sets its rate and length, the Add
 * functions and MixIn sum onto what is there, and the filters and envelopes reshape everything
 * added so far, so the order of calls shapes the result. Sums may leave -1..1 on the way;
 * Normalise scales them to a chosen peak. Only MakeLoop changes the buffer's length.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The index range [first, end) of a span of the signal.
void Span(const Signal& s, double start, double seconds, std::size_t& first, std::size_t& end) {
  // Both ends are clamped to the buffer, so a start past the end gives an empty range.
  first = std::min(s.Count(start), s.samples.size());
  end = seconds > 0.0 ? std::min(first + s.Count(seconds), s.samples.size()) : s.samples.size();
}

}  // namespace

std::size_t Signal::Count(double seconds) const {
  // Negative times stop here, as the unsigned cast would make a huge count of them.
  return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::lround(seconds * rate));
}

float Noise::Next() {
  state_ = state_ * 1664525u + 1013904223u;
  // The shift drops the generator's weakest low bits and leaves 0..16777215, which the division
  // and subtraction map onto -1..1.
  return static_cast<float>(static_cast<double>(state_ >> 8) / 8388607.5 - 1.0);
}

Signal Silence(int rate, double seconds) {
  Signal s;
  s.rate = rate;
  s.samples.assign(s.Count(seconds), 0.0f);
  return s;
}

void AddSine(Signal& s, double hertz, float amplitude, double start, double seconds) {
  std::size_t first = 0, end = 0;
  Span(s, start, seconds, first, end);
  for (std::size_t i = first; i < end; ++i)
    s.samples[i] += amplitude * static_cast<float>(std::sin(kTwoPi * hertz * static_cast<double>(i - first) / s.rate));
}

void AddHarmonics(Signal& s, double hertz, int count, float amplitude, float tilt) {
  // Harmonics from half the rate up would alias, so the series ends there: 4000 Hz at rate 22050
  // gets 4000 and 8000, not 12000.
  for (int k = 1; k <= count && hertz * k < s.rate / 2.0; ++k)
    AddSine(s, hertz * k, amplitude / std::pow(static_cast<float>(k), tilt));
}

void AddNoise(Signal& s, Noise& noise, float amplitude, double start, double seconds) {
  std::size_t first = 0, end = 0;
  Span(s, start, seconds, first, end);
  for (std::size_t i = first; i < end; ++i) s.samples[i] += amplitude * noise.Next();
}

void LowPass(Signal& s, double hertz) {
  const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * hertz / s.rate));
  float y = 0.0f;
  for (float& x : s.samples) x = y += a * (x - y);
}

void HighPass(Signal& s, double hertz) {
  const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * hertz / s.rate));
  float low = 0.0f;
  for (float& x : s.samples) {
    // The running low-pass is updated first, then taken away, which leaves what changes faster
    // than it can follow.
    low += a * (x - low);
    x -= low;
  }
}

void Decay(Signal& s, double seconds, double start) {
  const std::size_t first = std::min(s.Count(start), s.samples.size());
  // This silences whatever was added before the start, so earlier sounds have to be mixed in
  // afterwards.
  std::fill(s.samples.begin(), s.samples.begin() + static_cast<std::ptrdiff_t>(first), 0.0f);
  for (std::size_t i = first; i < s.samples.size(); ++i)
    s.samples[i] *= static_cast<float>(std::exp(-static_cast<double>(i - first) / s.rate / seconds));
}

void Fade(Signal& s, double inSeconds, double outSeconds) {
  const std::size_t n = s.samples.size();
  const std::size_t in = std::min(s.Count(inSeconds), n);
  const std::size_t out = std::min(s.Count(outSeconds), n);
  for (std::size_t i = 0; i < in; ++i) s.samples[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i) s.samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void Tremolo(Signal& s, double hertz, float depth) {
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    const double wave = 0.5 + 0.5 * std::sin(kTwoPi * hertz * static_cast<double>(i) / s.rate);
    s.samples[i] *= 1.0f - depth + depth * static_cast<float>(wave);
  }
}

void MixIn(Signal& s, const Signal& other, double start, float gain) {
  const std::size_t first = s.Count(start);
  for (std::size_t i = 0; i < other.samples.size() && first + i < s.samples.size(); ++i)
    s.samples[first + i] += gain * other.samples[i];
}

void MakeLoop(Signal& s, double seconds) {
  // At most half the signal, so the blend never overwrites a tail sample it still has to read.
  const std::size_t overlap = std::min(s.Count(seconds), s.samples.size() / 2);
  const std::size_t keep = s.samples.size() - overlap;
  for (std::size_t i = 0; i < overlap; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(overlap);
    // With 10 samples and an overlap of 4, sample 0 becomes old sample 6, which is what followed
    // sample 5, the new last one.
    s.samples[i] = s.samples[i] * w + s.samples[keep + i] * (1.0f - w);
  }
  s.samples.resize(keep);
}

void Normalise(Signal& s, float peak) {
  float largest = 0.0f;
  for (float x : s.samples) largest = std::max(largest, std::fabs(x));
  // A silent signal has no peak to scale by and stays as it is.
  if (largest <= 0.0f) return;
  const float scale = peak / largest;
  for (float& x : s.samples) x *= scale;
}

}  // namespace soundgen
