#include "vehicle/dynamics/waketable.h"

#include <algorithm>
#include <cmath>

#include "vehicle/dynamics/draftingparams.h"

namespace {

// How fast the wake fades with distance from the car, per cell, ahead of it
// and behind it.
constexpr double kFadeAhead = 0.039996;
constexpr double kFadeBehind = 0.008928771;
// The side zone beyond the central wake: its width in cells and the slope of
// its push (the opposite way), which peaks half-way across.
constexpr double kSideZone = 5.5;
constexpr double kSideSlope = 0.36363637;

double Cell(const WakeTable& table, std::size_t x, std::size_t y) {
  using P = DraftingParams::Index;
  const auto& p = table.params;
  if (x == WakeTable::kLength - 1 || y == WakeTable::kWidth - 1) return 0.0;
  const double dx = static_cast<double>(x);
  const double dy = static_cast<double>(y);
  const double width = std::max(dx / 14.0 + (p[P::kVehicleWidth] - 0.8), 0.1);
  double centre = 0.0;
  double side = 0.0;
  if (dx < WakeTable::kCarCell) {
    const double g = 1.0 - (WakeTable::kCarCell - dx) * kFadeAhead;
    centre = p[P::kBaseDropoff] * std::pow(g, p[P::kLeadingExponent]);
    side = std::pow(g, p[P::kSideLeadingExponent]);
  } else {
    const double g = 1.0 - (dx - WakeTable::kCarCell) * kFadeBehind;
    centre = p[P::kBaseDropoff] * std::pow(g, p[P::kFollowingExponent]);
    side = std::pow(g, p[P::kSideFollowingExponent]);
  }
  if (dy < width) return centre * (1.0 - dy / width);
  if (dy >= width + kSideZone) return 0.0;
  const double strength = std::min(centre, p[P::kSideEffect] * centre / width);
  const double across = dy < width + kSideZone / 2.0 ? dy - width : width + kSideZone - dy;
  return -kSideSlope * across * strength * side;
}

}  // namespace

void BuildWakeTable(WakeTable& table) {
  for (std::size_t x = 0; x < WakeTable::kLength; ++x)
    for (std::size_t y = 0; y < WakeTable::kWidth; ++y) table.cells[x][y] = static_cast<float>(Cell(table, x, y));
}
