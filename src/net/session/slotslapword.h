#pragma once
// A car's laps and best lap in one 32-bit word, as the join answer and the AI
// entry carry them: bits 19-24 laps completed (0..63), bits 0-18 the best lap
// in milliseconds (0..524 s; 0 means none); the join answer puts the slot id
// in bits 25-31.
#include <cstdint>

struct LapWord {
  std::int32_t laps = 0;
  // Seconds; -1.0 when none.
  float bestLap = -1.0f;
  std::int32_t slotId = 0;

  std::uint32_t Pack() const;
  static LapWord Unpack(std::uint32_t word);
};
