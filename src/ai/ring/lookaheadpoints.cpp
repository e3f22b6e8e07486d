/*
 * Answers which of a driver's twenty look-ahead waypoints lies closest to a point by comparing
 * four squared distances at a time. Fill copies the positions into lanes, with NaN for empty
 * entries, so it has to run again whenever the waypoints change. Nearest first reduces all lanes
 * to the lowest distance, then searches the same stored distances for the lane that holds it.
 */
#include "ai/ring/lookaheadpoints.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "ai/waypoint.h"
#include "foundation/math/float4.h"

void LookAheadPoints::Fill(std::span<Waypoint* const, kCount> waypoints) {
  // No number is ever closer than a limit.
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t k = 0; k < kCount; ++k) {
    const Waypoint* w = waypoints[k];
    x_[k / 4][k % 4] = w != nullptr ? w->position.x : kNone;
    y_[k / 4][k % 4] = w != nullptr ? w->position.y : kNone;
    z_[k / 4][k % 4] = w != nullptr ? w->position.z : kNone;
  }
}

std::int32_t LookAheadPoints::Nearest(const Vector3& p, float limit) const {
  const Float4 px(p.x), py(p.y), pz(p.z), below(limit);
  std::array<Float4, kGroups> distances;
  Float4 lowest = below;
  for (std::size_t g = 0; g < kGroups; ++g) {
    // The lanes of (p - w).LengthSquared(), term by term in its order.
    const Float4 dx = px - Float4::Load(x_[g]);
    const Float4 dy = py - Float4::Load(y_[g]);
    const Float4 dz = pz - Float4::Load(z_[g]);
    distances[g] = dx * dx + dy * dy + dz * dz;
    // A comparison with NaN is false, so an empty lane contributes the limit instead of spreading
    // NaN through Min.
    lowest = Min(lowest, Select(distances[g] < below, distances[g], below));
  }
  std::array<float, 4> lanes;
  lowest.Store(lanes);
  const float nearest = std::min({lanes[0], lanes[1], lanes[2], lanes[3]});
  if (!(nearest < limit)) return -1;
  for (std::size_t g = 0; g < kGroups; ++g) {
    // The lowest set bit is the first equal lane: group 2 with bits 0100 gives 4 * 2 + 2 = 10.
    if (const unsigned bits = LaneBits(distances[g] == Float4(nearest)); bits != 0)
      return static_cast<std::int32_t>(4 * g + static_cast<std::size_t>(std::countr_zero(bits)));
  }
  return -1;
}
