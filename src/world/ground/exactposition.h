#pragma once
// A position as a hash key that matches exactly when the coordinates are
// equal: -0 counts as 0, and a coordinate that is not a number makes no key
// (such a position equals no other, not even itself).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct ExactPosition {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::uint64_t z = 0;

  bool operator==(const ExactPosition&) const = default;

  // False, and no key, when a coordinate is not a number.
  static bool Of(double x, double y, double z, ExactPosition& key) {
    if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return false;
    const double values[3] = {x + 0.0, y + 0.0, z + 0.0};
    std::memcpy(&key.x, &values[0], sizeof key.x);
    std::memcpy(&key.y, &values[1], sizeof key.y);
    std::memcpy(&key.z, &values[2], sizeof key.z);
    return true;
  }

  struct Hash {
    std::size_t operator()(const ExactPosition& key) const {
      std::uint64_t h = key.x * 0x9E3779B97F4A7C15ull;
      h ^= (h >> 31) ^ key.y * 0xC2B2AE3D27D4EB4Full;
      h ^= (h >> 29) ^ key.z * 0x165667B19E3779F9ull;
      return static_cast<std::size_t>(h ^ (h >> 32));
    }
  };
};
