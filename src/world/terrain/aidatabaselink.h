#pragma once
// What the terrain asks of the track's AI database beyond its locations
// (those come from AIDatabaseService): reached by Linked<AIDatabaseLink>().
// The plain form has no path and lays no grooves.
#include <cstdint>

#include "foundation/math/vector3.h"

class AIDatabaseLink {
 public:
  virtual ~AIDatabaseLink() = default;
  // Lays the groove strips along the path from waypoint first to last
  // (1, 0: the whole path).
  virtual void LayGrooveStrips(std::int32_t /*first*/, std::int32_t /*last*/) {}
  // Waypoints of the AI paths (the main path and the pit lanes).
  virtual std::int32_t WaypointCount() { return 0; }
  // The position of waypoint n; false when there is none.
  virtual bool WaypointPosition(std::int32_t /*n*/, Vector3& /*position*/) { return false; }
};
