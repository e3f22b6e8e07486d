#pragma once
// AIPathView: the AI database's waypoints as the car-state code reads them
// (PathWaypoint), with each slot's vehicle keeping its last answer while it
// moves less than 0.25 m. The copy is made again whenever the database's
// geometry changed (a new file, a session start, a release).
#include <array>
#include <cstdint>
#include <vector>

#include "app/carstateworld.h"

class AIDatabase;

class AIPathView : public WaypointView {
 public:
  // Slots 0..103 and the safety car's slot 104.
  static constexpr int kSlots = 105;
  static constexpr float kCacheDistance = 0.25f;

  explicit AIPathView(AIDatabase& database) : database_(database) {}
  const PathWaypoint* NearestWaypointTo(int slotId, const Vector3& point) override;

 private:
  struct SlotCache {
    Vector3 point;
    std::int32_t waypoint = -1;
  };
  // Copies the waypoints when the database changed since the last copy.
  void Refresh();

  AIDatabase& database_;
  std::vector<PathWaypoint> path_;
  std::uint32_t version_ = 0;
  bool copied_ = false;
  std::array<SlotCache, kSlots> slots_{};
};
