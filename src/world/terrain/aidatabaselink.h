#pragma once
// What the terrain asks of the track's AI database, which lies above it:
// reached by Linked<AIDatabaseLink>(). The plain form has no grid, no path
// and lays no grooves, so a session without an AI database gets no start
// material.
#include <cstdint>

#include "foundation/math/vector3.h"

class AIDatabaseLink {
 public:
  virtual ~AIDatabaseLink() = default;
  // Position of starting-grid place (0 is the first); false when unknown.
  virtual bool GetGridLocation(std::int32_t /*place*/, Vector3& /*position*/) { return false; }
  // Lays the groove strips along the path from waypoint first to last
  // (1, 0: the whole path).
  virtual void LayGrooveStrips(std::int32_t /*first*/, std::int32_t /*last*/) {}
  // Waypoints of the main AI path.
  virtual std::int32_t WaypointCount() { return 0; }
};
