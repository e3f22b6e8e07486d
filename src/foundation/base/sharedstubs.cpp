/*
 * Two trivial callbacks and a decoder for signed 24-bit thousandths.
 */
#include "foundation/base/sharedstubs.h"

void DoNothing() {}

bool ReturnTrue() { return true; }

float Fixed24ToFloat(const std::uint8_t bytes[3]) {
  std::int32_t value = (std::int32_t{bytes[0]} << 16) | (std::int32_t{bytes[1]} << 8) | std::int32_t{bytes[2]};
  // Extends the sign: FF FF FF is 16777215, and subtracting 16777216 gives -1.
  if (value & 0x800000) value -= 0x1000000;
  return static_cast<float>(value) / 1000.0f;
}
