#pragma once
// The line codes below the driving lines: a car on one of them is getting
// going again after a spin, a stop off its line or getting stuck; and how
// many spin points (five a step while it slides) make a spin.
#include <cstdint>

namespace RecoveryLine {
enum : std::int32_t {
  // Stopped off the line: decide how to get going again.
  Decide = 0,
  // Pointing against the path: turn round (reversing).
  TurnRound = 1,
  // Drive back onto the outer line nearest the car.
  Rejoin = 2,
  // Stuck: back off.
  ReverseOut = 3,
  // Stop, then rejoin.
  StopThenRejoin = 4,
  // The first of the normal driving lines.
  FirstDrivingLine = 5,
};
}  // namespace RecoveryLine

inline constexpr std::int32_t StuckLimit = 50;
