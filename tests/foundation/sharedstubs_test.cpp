/*
 * Checks the conversion of three bytes, most significant first, into a float.
 */
#include "foundation/base/sharedstubs.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedStubsTest, Fixed24ToFloatReadsSignedBigEndianThousandths) {
  struct Case {
    std::uint8_t bytes[3];
    float value;
  };
  // 0xFFFC18 is 16776216; with the sign bit set, 2^24 is taken off, leaving -1000 thousandths, or
  // -1.0.
  const Case cases[] = {
      {{0x00, 0x03, 0xE8}, 1.0f},        {{0xFF, 0xFF, 0xFF}, -0.001f},    {{0x00, 0x00, 0x00}, 0.0f},
      {{0x7F, 0xFF, 0xFF}, 8388.607f},   {{0x80, 0x00, 0x00}, -8388.608f}, {{0x01, 0x00, 0x00}, 65.536f},
      {{0xFF, 0xFC, 0x18}, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_FLOAT_EQ(Fixed24ToFloat(c.bytes), c.value);
  }
}

}  // namespace
