#pragma once
// The penalty byte of the notice and the penalty record: kind in the top two
// bits (0..2), seconds in the low six (0..63, larger values cut to 63).
#include <cstdint>

std::uint8_t MakePenaltyByte(std::int32_t kind, std::int32_t seconds);
inline std::int32_t PenaltyByteKind(std::uint8_t byte) { return byte >> 6; }
inline std::int32_t PenaltyByteSeconds(std::uint8_t byte) { return byte & 0x3F; }
