/*
 * Packs a penalty into one byte: kind 1 with 10 seconds gives 0x4A.
 */
#include "racecontrol/penalties/penaltybyte.h"

#include <algorithm>

std::uint8_t MakePenaltyByte(std::int32_t kind, std::int32_t seconds) {
  return static_cast<std::uint8_t>(((kind & 0x3) << 6) | std::clamp(seconds, 0, 0x3F));
}
