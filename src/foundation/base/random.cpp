/*
 * Fills the two shared tables from the seeded generator and derives scrambled integers and a
 * bell-shaped value from them. Next() moves both the table cursor and the generator, so calling it
 * shifts what later draws return.
 */
#include "foundation/base/random.h"

#include <bit>

#include "foundation/base/randgenerator.h"
#include "platform/clock.h"

constinit RandGenerator randGenerator;
constinit Random randomSource;

void Random::Fill() {
  Fill(platform::TickMilliseconds(), static_cast<std::uint32_t>(platform::CpuTimestamp()));
}

void Random::Fill(std::uint32_t tableSeed, std::uint32_t mixSeed) {
  position = 0;
  randGenerator.Seed(tableSeed);
  // Both tables use one generator sequence, so swapping these loops would change the values a seed
  // gives.
  for (float& u : unit) u = static_cast<float>(randGenerator.Next()) * (1.0f / 32767.0f);
  for (float& s : signedUnit) s = static_cast<float>(randGenerator.Next()) * (2.0f / 32767.0f) - 1.0f;
  mixState = mixSeed;
}

std::int32_t Random::Next() {
  std::uint32_t low = static_cast<std::uint32_t>(platform::CpuTimestamp());
  mixState = (mixState + 2u) * 0x35ABDu;
  low += mixState;
  const float u = NextUnit();
  // trunc(u * -3499.01) lies in -3499..0, so k is the tick count plus 0..3499.
  const std::uint32_t k = platform::TickMilliseconds() - static_cast<std::uint32_t>(static_cast<std::int32_t>(u * -3499.01f));
  const std::uint32_t r = static_cast<std::uint32_t>(randGenerator.Next());
  return static_cast<std::int32_t>(low + (2u * r + 1u) * k);
}

float Random::NextGaussian() {
  // The number of set bits among 32 even ones has mean 16 and variance 8, hence the subtraction
  // and the factor 1/sqrt(8).
  const int bits = std::popcount(static_cast<std::uint32_t>(Next()));
  const float half = NextSigned() * 0.5f;
  return (static_cast<float>(bits - 16) + half) * 0.35355338f;
}
