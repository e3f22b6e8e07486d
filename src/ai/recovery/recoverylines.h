#pragma once
// The line codes below the driving lines: a car on one of them is getting
// going again after a spin, a stop off its line or getting stuck; and how
// many spin points (five a step while it slides) make a spin.
#include <cstdint>

namespace RecoveryLine {
enum : std::int32_t {
  // Standing away from its line: pick the way back.
  Decide = 0,
  // Facing the wrong way: reverse round until it faces along the path.
  TurnRound = 1,
  // Head for whichever edge line is closer and join there.
  Rejoin = 2,
  // Wedged: reverse away from where it is stuck.
  ReverseOut = 3,
  // Come to a standstill first, then join.
  StopThenRejoin = 4,
  // The first of the normal driving lines.
  FirstDrivingLine = 5,
};
}  // namespace RecoveryLine

inline constexpr std::int32_t StuckLimit = 50;
