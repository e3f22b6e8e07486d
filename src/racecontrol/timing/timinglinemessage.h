#pragma once
// The timing-line record (class 3, type 6): a car crossed line 0, 1 or 2.
// Payload (little-endian): float time for the line (-1: the lap does not
// count), float session time of the crossing, 16 bits of laps completed
// before it (bits 0..13, 16383 when unknown) and the line (bits 14..15), the
// fuel byte; in the 14-byte form also the lap's control flags (16 bits) and
// the extra control byte.
#include <cstdint>

struct VehicleMessage;

struct TimingLine {
  static constexpr std::int32_t kShortLength = 11;
  static constexpr std::int32_t kLongLength = 14;
  static constexpr std::int32_t kUnknownLaps = 16383;

  float lineTime = -1.0f;
  float sessionTime = 0.0f;
  std::int32_t lapsCompleted = 0;  // -1: unknown
  std::int32_t line = 0;
  std::uint8_t fuel = 255;
  bool withFlags = false;
  std::uint16_t controlFlags = 0;
  std::uint8_t controlExtra = 0;
};

// Queues the record for the slot on the local events.
void WriteTimingLine(const TimingLine& line, std::int32_t slotId);
// False (with the reason) for a length other than 11 or 14, a line above 2
// or times that are not finite.
bool ReadTimingLine(const VehicleMessage& message, TimingLine& line, const char*& why);
