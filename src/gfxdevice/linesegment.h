#pragma once
// One line segment as callers hand it to the line drawers: two points and a
// colour for each end (ARGB). Screen lines read only x and y of each point.
#include <cstdint>

struct LineSegment {
  float from[3];
  float to[3];
  std::uint32_t fromColour;
  std::uint32_t toColour;
};
static_assert(sizeof(LineSegment) == 32, "a line segment record is 32 bytes");

// The colour argument that tells the line drawers to colour each end from
// its segment record instead of one colour for all.
inline constexpr std::uint32_t kPerEndColours = 0x18273645;
