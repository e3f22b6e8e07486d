#pragma once
// AITerrainView: the AI database as the terrain reads it (the main path's
// length in waypoints). The groove strips come with the reference lap, so
// laying them keeps its plain answer for now.
#include <cstdint>

#include "ai/aidatabase.h"
#include "world/terrain/aidatabaselink.h"

class AITerrainView : public AIDatabaseLink {
 public:
  explicit AITerrainView(const AIDatabase& database) : database_(database) {}
  std::int32_t WaypointCount() override { return database_.waypointCount; }

 private:
  const AIDatabase& database_;
};
