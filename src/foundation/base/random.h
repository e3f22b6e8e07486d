#pragma once
// The program's random-number source: two tables of 256 pre-drawn numbers that
// modules step through, a mixing generator for 32-bit values and an
// approximately normal generator. It holds zeros until the first Fill (the
// first content load); the tables then stay fixed until the next Fill.
#include <array>
#include <cstdint>

class Random {
 public:
  constexpr Random() = default;

  // Resets the position and refills both tables from the program's generator
  // seeded with the tick counter.
  void Fill();
  // The same with a chosen seed for the tables and the mixing state.
  void Fill(std::uint32_t tableSeed, std::uint32_t mixSeed);

  // Entry of `unit` (0..1) at the position; advances the position.
  float NextUnit() { return unit[position++ & 0xFFu]; }
  // Entry of `signedUnit` (-1..1) at the position; advances the position.
  float NextSigned() { return signedUnit[position++ & 0xFFu]; }
  // A well-mixed value that is not reproducible between runs or calls.
  std::int32_t Next();
  // An approximately standard-normal value; never beyond (16 + 0.5) / sqrt(8).
  float NextGaussian();

  std::uint32_t position = 0;
  std::array<float, 256> unit{};
  std::array<float, 256> signedUnit{};
  std::uint32_t mixState = 0;
};

extern Random randomSource;
