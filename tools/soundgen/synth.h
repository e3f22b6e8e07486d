#pragma once
// The building blocks the sound generator mixes its sounds from: a mono
// signal of float samples in -1..1 at one rate, noise from a seeded
// generator of its own (never the clock), tones, filters and envelopes.
// Every function is plain arithmetic, so the same call gives the same
// samples on every run.
#include <cstdint>
#include <vector>

namespace soundgen {

struct Signal {
  int rate = 22050;
  std::vector<float> samples;

  // Seconds to a sample count at this rate.
  std::size_t Count(double seconds) const;
};

// A small linear congruential generator of white noise in -1..1.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  float Next();

 private:
  std::uint32_t state_;
};

// A silent signal of that length.
Signal Silence(int rate, double seconds);
// Adds a sine of that frequency (Hz) and amplitude from a start time on,
// for the given seconds (the whole rest when seconds <= 0).
void AddSine(Signal& s, double hertz, float amplitude, double start = 0.0, double seconds = 0.0);
// Adds harmonics 1..count of a fundamental, each at amplitude / k^tilt.
void AddHarmonics(Signal& s, double hertz, int count, float amplitude, float tilt);
// Adds white noise.
void AddNoise(Signal& s, Noise& noise, float amplitude, double start = 0.0, double seconds = 0.0);
// One-pole low-pass and high-pass filters at a corner frequency (Hz).
void LowPass(Signal& s, double hertz);
void HighPass(Signal& s, double hertz);
// Multiplies by exp(-t / seconds) from the start time on, and by 0 before it.
void Decay(Signal& s, double seconds, double start = 0.0);
// A linear fade in at the start and out at the end.
void Fade(Signal& s, double inSeconds, double outSeconds);
// Multiplies by 1 - depth + depth * (0.5 + 0.5 sin(2 pi hertz t)).
void Tremolo(Signal& s, double hertz, float depth);
// Mixes another signal in from a start time, scaled.
void MixIn(Signal& s, const Signal& other, double start, float gain);
// Blends the last `seconds` into the first ones and drops them, so that the
// signal loops without a click.
void MakeLoop(Signal& s, double seconds);
// Scales the signal so that its largest sample is `peak`.
void Normalise(Signal& s, float peak);

}  // namespace soundgen
