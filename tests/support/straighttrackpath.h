#pragma once
// A test track: one straight lap of waypoints.
#include <algorithm>
#include <cmath>
#include <vector>

#include "vehicle/links/trackpathlink.h"

// Waypoints every 10 m along +x from x = 0 to the lap length (one lap),
// in sectors by the given line distances (0 up to the first line, 1 up to
// the second, 2 after it, as the cars' sector counts). A car leaving the end
// comes back at x = 0; the path's two ends are open, so each waypoint's
// direction points along +x.
class StraightTrackPath : public TrackPath {
 public:
  // With a half width the path has its lateral axis (+z) and that width to
  // each side; without one, neither.
  StraightTrackPath(float length, float line1, float line2, float halfWidth = 0.0f) : length_(length) {
    const auto count = static_cast<std::int32_t>(length / 10.0f);
    for (std::int32_t i = 0; i < count; ++i) {
      TrackWaypoint w;
      w.position = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
      w.pathDistance = 10.0f * static_cast<float>(i);
      w.sector = w.pathDistance < line1 ? 0 : (w.pathDistance < line2 ? 1 : 2);
      w.previous = i - 1;
      w.next = i + 1 < count ? i + 1 : -1;
      if (halfWidth > 0.0f) {
        w.lateral = {0.0f, 0.0f, 1.0f};
        w.leftWidth = w.rightWidth = halfWidth;
      }
      points_.push_back(w);
    }
  }
  const TrackWaypoint* Waypoint(std::int32_t index) override {
    return index >= 0 && index < static_cast<std::int32_t>(points_.size()) ? &points_[static_cast<std::size_t>(index)]
                                                                           : nullptr;
  }
  std::int32_t FindNearestWaypoint(const Vector3& point, std::int32_t /*start*/) override {
    if (points_.empty()) return -1;
    const auto i = static_cast<std::int32_t>(std::lround(point.x / 10.0f));
    return std::clamp(i, 0, static_cast<std::int32_t>(points_.size()) - 1);
  }
  float LapLength() override { return length_; }

 private:
  float length_;
  std::vector<TrackWaypoint> points_;
};

