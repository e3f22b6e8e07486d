#pragma once
// A pair of tooth counts (first, second) standing for the ratio second/first.
#include <cstdint>

struct GearPair {
  std::int32_t first = 0;
  std::int32_t second = 0;
};
