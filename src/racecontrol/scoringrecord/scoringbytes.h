#pragma once
// Field access for the packed scoring layouts: little-endian integers and
// floats, and the 24-bit millisecond times stored most significant byte
// first.
#include <cstddef>
#include <cstdint>

namespace scoringbytes {

// The largest time a 24-bit field holds, in milliseconds.
inline constexpr std::int32_t kMaxTimeMs = 8388600;

std::uint16_t ReadU16(const std::uint8_t* at);
std::uint32_t ReadU32(const std::uint8_t* at);
float ReadFloat(const std::uint8_t* at);
void WriteU16(std::uint8_t* at, std::uint16_t value);
void WriteU32(std::uint8_t* at, std::uint32_t value);
void WriteFloat(std::uint8_t* at, float value);

// Seconds as rounded milliseconds, clamped to +-kMaxTimeMs (a NaN is -1 s,
// the "no time" value).
void WriteTime(std::uint8_t* at, float seconds);
float ReadTime(const std::uint8_t* at);

}  // namespace scoringbytes
