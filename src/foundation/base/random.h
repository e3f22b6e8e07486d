#pragma once
// Random numbers for the whole program. Most callers walk a shared cursor
// through two 256-entry tables drawn in advance (one in 0..1, one in -1..1);
// Next() gives mixed 32-bit values and NextGaussian() a rough bell curve.
// Everything reads as zero until Fill() runs (first done when content loads),
// and the tables do not change between two Fill() calls.
#include <array>
#include <cstdint>

class Random {
 public:
  constexpr Random() = default;

  // Rewinds the cursor and draws both tables afresh, seeding from the tick
  // counter.
  void Fill();
  // As above but reproducible: explicit seeds for the tables and for Next().
  void Fill(std::uint32_t tableSeed, std::uint32_t mixSeed);

  // Entry of `unit` (0..1) at the position; advances the position.
  float NextUnit() { return unit[position++ & 0xFFu]; }
  // Entry of `signedUnit` (-1..1) at the position; advances the position.
  float NextSigned() { return signedUnit[position++ & 0xFFu]; }
  // Scrambled 32-bit value; do not expect the same sequence twice.
  std::int32_t Next();
  // An approximately standard-normal value; never beyond (16 + 0.5) / sqrt(8).
  // It mixes in the clock: for draws that must repeat with a seed, use
  // NextTableGaussian.
  float NextGaussian();
  // An approximately standard-normal value from four entries of the signed
  // table alone (within +-3.47), so the same Fill gives the same values.
  float NextTableGaussian() {
    const float sum = NextSigned() + NextSigned() + NextSigned() + NextSigned();
    return sum * 0.8660254f;  // four uniforms of variance 1/3 each
  }

  std::uint32_t position = 0;
  std::array<float, 256> unit{};
  std::array<float, 256> signedUnit{};
  std::uint32_t mixState = 0;
};

extern Random randomSource;
