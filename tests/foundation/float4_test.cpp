#include "foundation/math/float4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Lane code stands in for scalar code in the car's step, so every lane must
// give the scalar operation's bits, including where min and max meet NaNs
// and zeros of both signs (the processor's own min and max answer those
// differently from std::min and std::max unless the operands are swapped).
TEST(Float4Test, EachLaneGivesTheScalarOperationsBits) {
  const std::array<std::array<float, 4>, 4> as{{{0.0f, -0.0f, kNaN, 1.0f},
                                                {3.0f, -2.5f, kInf, 1e-40f},
                                                {0.1f, 7.0f, -kInf, -1e30f},
                                                {kNaN, 0.0f, -0.0f, 2.0f}}};
  const std::array<std::array<float, 4>, 4> bs{{{-0.0f, 0.0f, 1.0f, kNaN},
                                                {3.0f, 0.0f, -kInf, 1e-40f},
                                                {0.3f, -7.0f, 2.0f, 1e30f},
                                                {kNaN, -0.0f, 0.0f, 0.0f}}};
  for (std::size_t row = 0; row < as.size(); ++row) {
    const Float4 a = Float4::Load(as[row]);
    const Float4 b = Float4::Load(bs[row]);
    for (std::size_t i = 0; i < 4; ++i) {
      const float x = as[row][i];
      const float y = bs[row][i];
      SCOPED_TRACE(::testing::Message() << "row " << row << " lane " << i << ": " << x << ", " << y);
      EXPECT_EQ(Bits(Lane(Min(a, b), i)), Bits(std::min(x, y)));
      EXPECT_EQ(Bits(Lane(Max(a, b), i)), Bits(std::max(x, y)));
      const float sum = Lane(a + b, i);
      const float quotient = Lane(a / b, i);
      EXPECT_TRUE(Bits(sum) == Bits(x + y) || (std::isnan(sum) && std::isnan(x + y)));
      EXPECT_TRUE(Bits(quotient) == Bits(x / y) || (std::isnan(quotient) && std::isnan(x / y)));
      EXPECT_EQ(Bits(Lane(-a, i)), Bits(-x));
      EXPECT_EQ(Bits(Lane(Abs(a), i)), Bits(std::fabs(x)));
      const float root = Lane(Sqrt(a), i);
      EXPECT_TRUE(Bits(root) == Bits(std::sqrt(x)) || (std::isnan(root) && std::isnan(std::sqrt(x))));
      // A comparison with a NaN is false, so the select takes the other side.
      EXPECT_EQ(Bits(Lane(Select(a < b, a, b), i)), Bits(x < y ? x : y));
      EXPECT_EQ(Bits(Lane(Select((a > b) | (a != b), a, b), i)), Bits(x > y || x != y ? x : y));
      EXPECT_EQ(Bits(Lane(Select((a <= b) & (b > Float4(0.0f)), a, b), i)), Bits(x <= y && y > 0.0f ? x : y));
    }
  }
}

}  // namespace
