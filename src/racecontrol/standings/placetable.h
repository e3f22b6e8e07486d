#pragma once
// PlaceTable: the Steward's standings: the slot id of the car at each place
// (index 0 is first place, 255 empty), the number of cars scored, and the
// clock and counter of the standings ticks.
#include <array>
#include <cstdint>

struct PlaceTable {
  static constexpr std::int32_t kPlaces = 104;
  static constexpr std::uint8_t kEmpty = 255;
  // Seconds between two standings ticks, and the ticks after which the
  // message goes out even when nothing changed.
  static constexpr float kTickInterval = 0.25f;
  static constexpr std::int32_t kResendTicks = 16;

  PlaceTable() { Reset(); }
  void Reset() {
    slots.fill(kEmpty);
    timer = 0.0f;
    counter = 0;
  }

  std::array<std::uint8_t, kPlaces> slots{};
  std::int32_t scoredCount = 0;
  float timer = 0.0f;
  std::int32_t counter = 0;
};
