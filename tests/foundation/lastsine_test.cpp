#include "foundation/math/lastsine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// A kept sine stands in for the library's call, so every answer must carry
// the call's bits, also when the argument comes back after another, when
// only its sign differs (the sines of +0 and -0 differ in sign) and for a
// NaN argument.
TEST(LastSineTest, EveryAnswerIsTheLibrarySine) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float arguments[] = {0.0f, -0.0f, -0.0f, 0.0f, 1.25f, 1.25f, 123456.7f, kNaN, kNaN, 1.25f, -3.5e8f};
  LastSine sine;
  for (const float x : arguments) {
    const float expected = std::sin(x);
    EXPECT_EQ(Bits(sine.Of(x)), Bits(expected)) << x;
  }
}

}  // namespace
