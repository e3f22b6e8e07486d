/*
 * Builds and reads multi-byte fields by shifting single bytes, so the layout depends neither on
 * the machine's byte order nor on the alignment of `at`. Floats travel as their 32-bit pattern
 * through the integer functions. Callers must supply enough bytes, since no length is checked.
 */
#include "racecontrol/scoringrecord/scoringbytes.h"

#include <cmath>
#include <cstring>

namespace scoringbytes {

std::uint16_t ReadU16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

std::uint32_t ReadU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

float ReadFloat(const std::uint8_t* at) {
  const std::uint32_t bits = ReadU32(at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void WriteU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WriteFloat(std::uint8_t* at, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteU32(at, bits);
}

void WriteTime(std::uint8_t* at, float seconds) {
  const double ms = std::isnan(seconds) ? -1000.0 : std::round(static_cast<double>(seconds) * 1000.0);
  // Clamping comes before the integer cast, which would be undefined for an infinity, and keeps
  // the value within 24 signed bits.
  const double clamped = std::fmin(std::fmax(ms, -static_cast<double>(kMaxTimeMs)), static_cast<double>(kMaxTimeMs));
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
  at[0] = static_cast<std::uint8_t>(bits >> 16);
  at[1] = static_cast<std::uint8_t>(bits >> 8);
  at[2] = static_cast<std::uint8_t>(bits);
}

float ReadTime(const std::uint8_t* at) {
  std::int32_t value = (at[0] << 16) | (at[1] << 8) | at[2];
  // Bit 23 is the sign: FF FC 18 reads 16776216, less 16777216 is -1000, so -1 s.
  if ((value & 0x800000) != 0) value -= 0x1000000;
  return static_cast<float>(value) / 1000.0f;
}

}  // namespace scoringbytes
