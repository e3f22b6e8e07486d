#pragma once
// The positions of a driver's look-ahead waypoints laid out side by side,
// four to a vector, so that the one nearest a point is found in a few vector
// steps: the near-car reactions ask for it once per near car each step.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/math/vector3.h"

class Waypoint;

class LookAheadPoints {
 public:
  static constexpr std::size_t kCount = 20;

  // Takes the waypoints' positions; an empty entry is never the nearest.
  void Fill(std::span<Waypoint* const, kCount> waypoints);
  // The index of the waypoint whose squared distance from p (as
  // Vector3::LengthSquared gives it) is the smallest below `limit`, the
  // first of equals; -1 when none is below it.
  std::int32_t Nearest(const Vector3& p, float limit) const;

 private:
  static constexpr std::size_t kGroups = kCount / 4;
  static_assert(kCount % 4 == 0);
  std::array<std::array<float, 4>, kGroups> x_{};
  std::array<std::array<float, 4>, kGroups> y_{};
  std::array<std::array<float, 4>, kGroups> z_{};
};
