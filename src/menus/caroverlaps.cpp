#include "menus/caroverlaps.h"

#include <algorithm>
#include <cmath>

namespace {

struct Axis {
  float x;
  float z;
};

// The box's forward and rightward unit directions.
Axis Forward(const CarBox& b) { return {-std::sin(b.yaw), -std::cos(b.yaw)}; }
Axis Right(const CarBox& b) { return {std::cos(b.yaw), -std::sin(b.yaw)}; }

float Dot(Axis a, Axis b) { return a.x * b.x + a.z * b.z; }

// Half the box's extent along a unit axis.
float HalfExtent(const CarBox& b, Axis axis) {
  return 0.5f * b.length * std::fabs(Dot(Forward(b), axis)) + 0.5f * b.width * std::fabs(Dot(Right(b), axis));
}

}  // namespace

bool BoxesOverlap(const CarBox& a, const CarBox& b) {
  const Axis between{b.x - a.x, b.z - a.z};
  // Two rectangles are apart exactly when one of their four edge directions
  // separates them.
  for (const Axis axis : {Forward(a), Right(a), Forward(b), Right(b)}) {
    if (!(std::fabs(Dot(between, axis)) < HalfExtent(a, axis) + HalfExtent(b, axis))) return false;
  }
  return true;
}

void OverlapCount::Reset() {
  runs_.clear();
  moments_ = 0;
  longRuns_ = 0;
  longest_ = 0.0;
}

std::vector<std::pair<std::int32_t, std::int32_t>> OverlapCount::Sample(std::span<const CarBox> cars,
                                                                         double seconds) {
  std::map<std::pair<std::int32_t, std::int32_t>, double> runs;
  std::vector<std::pair<std::int32_t, std::int32_t>> grownLong;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    for (std::size_t j = i + 1; j < cars.size(); ++j) {
      const CarBox& a = cars[i];
      const CarBox& b = cars[j];
      // Far apart: no need for the exact test.
      const float reach = a.length + a.width + b.length + b.width;
      const float dx = b.x - a.x;
      const float dz = b.z - a.z;
      if (dx * dx + dz * dz > reach * reach || !BoxesOverlap(a, b)) continue;
      const std::pair<std::int32_t, std::int32_t> pair{std::min(a.id, b.id), std::max(a.id, b.id)};
      const auto before = runs_.find(pair);
      const double was = before != runs_.end() ? before->second : 0.0;
      const double now = was + seconds;
      runs[pair] = now;
      ++moments_;
      longest_ = std::max(longest_, now);
      // Steps of a fraction of a second add up with rounding: a run is long
      // once it is past the limit by more than that.
      constexpr double kRounding = 1e-6;
      if (was <= kLongOverlap + kRounding && now > kLongOverlap + kRounding) {
        ++longRuns_;
        grownLong.emplace_back(pair);
      }
    }
  }
  runs_ = std::move(runs);
  return grownLong;
}
