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
  // Waypoints of the main AI path.
  virtual std::int32_t WaypointCount() { return 0; }
  // The position of waypoint n when it lies on the main path; false for
  // any other (a pit lane's, or none).
  virtual bool MainPathPoint(std::int32_t /*n*/, Vector3& /*point*/) { return false; }
};
