#include "foundation/math/quotientbelow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The shortcut must answer as the rounded division does; the cases that
// matter lie on the boundary, where the quotient rounds onto the limit or
// next to it, so every y within a few hundred steps of limit * divisor is
// tried, for many limits and divisors, beside the far values.
TEST(QuotientBelowTest, AnswersAsTheRoundedDivision) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> exponent(-20.0f, 20.0f);
  std::uint32_t mismatches = 0;
  for (int round = 0; round < 2000; ++round) {
    const float divisor = std::exp2(exponent(random)) * 0.731f;
    float limit = std::exp2(exponent(random)) * 1.37f;
    if (round % 3 == 0) limit = -limit;
    const float centre = limit * divisor;
    float y = centre;
    for (int step = 0; step < 300; ++step) y = std::nextafter(y, -kInf);
    for (int step = 0; step < 600; ++step, y = std::nextafter(y, kInf)) {
      if (QuotientBelow(y, divisor, limit) != (y / divisor < limit)) ++mismatches;
    }
    for (const float far : {0.0f, -0.0f, centre * 0.5f, centre * 2.0f, -centre, kInf, -kInf, kNaN, 1e-40f}) {
      if (QuotientBelow(far, divisor, limit) != (far / divisor < limit)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(QuotientBelowTest, LimitsThatAreNotNormalNumbersDivide) {
  struct Case {
    float y;
    float divisor;
    float limit;
  };
  const Case cases[] = {{-1e-30f, 1e10f, 0.0f}, {1e-30f, 0.5f, 0.0f}, {-0.0f, 2.0f, 0.0f}, {1e-45f, 1.0f, 1e-45f},
                        {1e30f, 1e-30f, kInf},  {3.0f, 1.0f, kNaN},   {-kInf, 1.0f, -kInf}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(QuotientBelow(c.y, c.divisor, c.limit), c.y / c.divisor < c.limit);
  }
}

}  // namespace
