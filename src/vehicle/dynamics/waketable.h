#pragma once
// The air a car pushes along behind (and a little ahead of) itself, as a
// grid of flow shares: cell [x][y] holds the share of the car's speed that
// the air at that place moves with. x runs along the car's path (the car
// itself at kCarCell, lower cells ahead, higher behind), y sideways from the
// path. Built once per set of drafting parameters and shared by every car
// that uses the set.
#include <array>
#include <cstddef>

struct WakeTable {
  static constexpr std::size_t kParams = 7;
  static constexpr std::size_t kLength = 137;
  static constexpr std::size_t kWidth = 16;
  static constexpr double kCarCell = 25.0025;

  // The parameters it was built from (DraftingParams order).
  std::array<double, kParams> params{};
  std::array<std::array<float, kWidth>, kLength> cells{};
};

// Fills table.cells from table.params.
void BuildWakeTable(WakeTable& table);
