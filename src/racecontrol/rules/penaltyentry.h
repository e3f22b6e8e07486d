#pragma once
// PenaltyEntry: one pending penalty of a car.
#include <cstdint>

struct PenaltyEntry {
  static constexpr std::int32_t kNone = -1;
  static constexpr std::int32_t kStopGo = 0;
  static constexpr std::int32_t kDriveThru = 1;
  static constexpr std::int32_t kLongestLine = 2;

  std::int32_t kind = kNone;
  std::int16_t lapsLeft = 0;  // laps left to serve it
  std::int16_t seconds = 0;
};
