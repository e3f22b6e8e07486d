#pragma once
// AITerrainView: the AI database as the terrain reads it: its waypoints,
// and the groove strips laid along the path.
#include <cstdint>

#include "ai/aidatabase.h"
#include "world/terrain/aidatabaselink.h"

class AITerrainView : public AIDatabaseLink {
 public:
  explicit AITerrainView(AIDatabase& database) : database_(database) {}
  std::int32_t WaypointCount() override { return database_.waypointCount; }
  void LayGrooveStrips(std::int32_t first, std::int32_t last) override { database_.BuildGroove(first, last); }
  bool WaypointPosition(std::int32_t n, Vector3& position) override {
    const Waypoint* w = database_.GetWaypoint(n);
    if (w == nullptr) return false;
    position = w->position;
    return true;
  }

 private:
  AIDatabase& database_;
};
