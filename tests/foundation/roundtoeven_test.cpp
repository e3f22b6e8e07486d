#include "foundation/math/roundtoeven.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The inline rounding stands in for std::nearbyint in the table look-ups, so
// it must give the same bits: ties to even, signed zeros, the edges of the
// range where no fraction is left, infinities and NaNs.
TEST(RoundToEvenTest, GivesTheBitsOfNearbyint) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float cases[] = {0.0f,        -0.0f,       0.3f,       -0.3f,       0.5f,        -0.5f,      1.5f,
                         2.5f,        -2.5f,       3.4999998f, 8388607.5f,  -8388607.5f, 8388608.0f, 16777217.0f,
                         1e-45f,      -1e-45f,     1e30f,      kInf,        -kInf};
  for (const float v : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(RoundToEven(v)), std::bit_cast<std::uint32_t>(std::nearbyint(v)));
    const double d = v;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(RoundToEven(d)), std::bit_cast<std::uint64_t>(std::nearbyint(d)));
  }
  const double wide[] = {4503599627370495.5, -4503599627370495.5, 2251799813685248.5, 0x1p52, -0x1p53 + 1.0};
  for (const double d : wide) {
    SCOPED_TRACE(d);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(RoundToEven(d)), std::bit_cast<std::uint64_t>(std::nearbyint(d)));
  }
  EXPECT_TRUE(std::isnan(RoundToEven(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(RoundToEven(std::numeric_limits<double>::quiet_NaN())));
}

// A spread of a million bit patterns over every exponent, and each quarter
// step from -40 to 40 with its two neighbours.
TEST(RoundToEvenTest, MatchesNearbyintAcrossTheRange) {
  const auto same = [](float v) {
    return std::isnan(v) || std::bit_cast<std::uint32_t>(RoundToEven(v)) == std::bit_cast<std::uint32_t>(std::nearbyint(v));
  };
  std::uint32_t mismatches = 0;
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
    if (!same(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))) ++mismatches;
  }
  for (int quarter = -160; quarter <= 160; ++quarter) {
    const float v = static_cast<float>(quarter) * 0.25f;
    for (const float w : {std::nextafter(v, -1e9f), v, std::nextafter(v, 1e9f)}) {
      if (!same(w)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// The integer rounding gives the whole number the float rounding gives, for
// every value it takes (below 2^30 here; the table look-ups never ask more).
TEST(RoundToEvenTest, IntegerRoundingMatchesTheFloatRounding) {
  std::uint32_t mismatches = 0;
  const auto check = [&](float v) {
    if (static_cast<float>(RoundToEvenInt(v)) != RoundToEven(v)) ++mismatches;
  };
  for (int quarter = -400; quarter <= 1200; ++quarter) {
    const float v = static_cast<float>(quarter) * 0.25f;
    for (const float w : {std::nextafter(v, -1e9f), v, std::nextafter(v, 1e9f)}) check(w);
  }
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (std::fabs(v) < 0x1p30f) check(v);
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
