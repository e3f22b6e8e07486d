/*
 * Builds the factor table and maps a direction number to two entries in it; cos(c*pi/14) =
 * sin((7-c)*pi/14) lets one table of sines serve both axes.
 */
#include "world/heighttree/splitdirections.h"

#include <cmath>
#include <numbers>

namespace {

std::array<float, kSplitTableSize> MakeSplitTable() {
  std::array<float, kSplitTableSize> table{};
  for (int k = 0; k < 7; ++k) {
    table[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(k * std::numbers::pi / 14.0));
    table[static_cast<std::size_t>(8 + k)] = -table[static_cast<std::size_t>(k)];
  }
  table[7] = 1.0f;
  return table;
}

}  // namespace

// Filled from the start, so a query never meets an empty table.
std::array<float, kSplitTableSize> splitTable = MakeSplitTable();

void InitSplitDirections() { splitTable = MakeSplitTable(); }

SplitDirection SplitDirectionIndices(int c) {
  if (c <= 7) return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(7 - c)};
  // Past 7 the cosine is negative, so z uses the negated half: direction 9 gives indices 5 and 10,
  // sin(5*pi/14) and -sin(2*pi/14).
  return {static_cast<std::uint8_t>(14 - c), static_cast<std::uint8_t>(c + 1)};
}
