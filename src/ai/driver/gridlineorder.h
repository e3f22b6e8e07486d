#pragma once
// The line order's stand-in until race control keeps one ("Race control
// IV" replaces it with LineOrder::GetFollowedId): on a formation lap the
// cars run in their grid order in two lines, the odd places in one and the
// even in the other; under caution they run single file in their race
// order. Each car follows the nearest car ahead of it in its line that is
// still in the race.
#include <cstdint>

// Whether the car numbered `other` (grid position or place, 1 and up) runs
// ahead of the car numbered `own` in the same line.
constexpr bool AheadInLine(std::int32_t own, std::int32_t other, bool singleFile) {
  return other >= 1 && other < own && (singleFile || (own - other) % 2 == 0);
}

// Keeps the nearest car ahead in the line while the cars are offered one
// by one; `id` stays -2 when the car leads its line.
struct FollowedInLine {
  std::int32_t own = 0;
  bool singleFile = false;
  std::int32_t id = -2;
  std::int32_t number = 0;

  void Offer(std::int32_t otherId, std::int32_t otherNumber) {
    if (AheadInLine(own, otherNumber, singleFile) && otherNumber > number) {
      id = otherId;
      number = otherNumber;
    }
  }
};
