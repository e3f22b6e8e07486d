/*
 * Packs a car's slot id, laps and best lap into one 32-bit word and reads them back; laps and
 * times are clamped first so they cannot spill into a neighbouring field.
 */
#include "net/session/slotslapword.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::int32_t kMaxLaps = 63;
constexpr float kMaxBestMs = 524000.0f;
}  // namespace

std::uint32_t LapWord::Pack() const {
  const auto laps6 = static_cast<std::uint32_t>(std::clamp(laps, 0, kMaxLaps));
  // Truncated to whole milliseconds below; a negative or non-finite time packs as 0, which Unpack
  // turns back into -1.0.
  const float ms = std::isfinite(bestLap) ? std::clamp(bestLap * 1000.0f, 0.0f, kMaxBestMs) : 0.0f;
  const auto best = static_cast<std::uint32_t>(ms);
  return (static_cast<std::uint32_t>(slotId & 0x7F) << 25) | (laps6 << 19) | best;
}

LapWord LapWord::Unpack(std::uint32_t word) {
  LapWord out;
  out.slotId = static_cast<std::int32_t>(word >> 25);
  out.laps = static_cast<std::int32_t>((word >> 19) & 0x3Fu);
  const std::uint32_t ms = word & 0x7FFFFu;
  out.bestLap = ms == 0 ? -1.0f : static_cast<float>(ms) * 0.001f;
  return out;
}
