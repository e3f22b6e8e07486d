#pragma once
// LapRecord: what the rules record keeps of one lap; the results file shows it.
#include <cstdint>

struct LapRecord {
  static constexpr std::int8_t kNoPlace = 105;
  static constexpr std::uint8_t kNoDriver = 127;
  static constexpr std::uint8_t kPitBit = 0x80;
  static constexpr std::uint8_t kNoFuel = 255;

  float startTime = -1.0f;  // session time at which the lap began
  float line1Time = -1.0f;  // since the lap start, at sector line 1
  float line2Time = -1.0f;  // since the lap start, at sector line 2
  float lapTime = -1.0f;
  std::int8_t place = kNoPlace;  // when the lap was completed
  // Low 7 bits: index into the record's driver names; bit 7: a pit stop.
  std::uint8_t driverAndPit = kNoDriver;
  // Fuel fraction x 255, the lowest the lap reported.
  std::uint8_t fuel = kNoFuel;
  std::uint16_t controlFlags = 0;
  std::uint8_t controlExtra = 0;
};
