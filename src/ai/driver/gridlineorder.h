#pragma once
// The line order's stand-in until race control keeps one ("Race control
// IV" replaces it with LineOrder::GetFollowedId): on a formation lap the
// cars run in their grid order in two lines, each following the car two
// places ahead; under caution they run single file in their race order,
// each following the car one place ahead.
#include <cstdint>

// The place (1 and up) of the car that the car at `place` follows; 0 when
// it leads its line.
constexpr std::int32_t FollowedPlace(std::int32_t place, bool singleFile) {
  const std::int32_t ahead = place - (singleFile ? 1 : 2);
  return ahead >= 1 ? ahead : 0;
}
