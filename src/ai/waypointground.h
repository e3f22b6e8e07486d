#pragma once
// WaypointGround: the ground as the waypoints describe it, for a waypoint
// database without a track scene and its height tree (made-up circuits,
// the waypoint file's fuzz target). Each waypoint
// carries a plane (its centre and surface normal) that reaches across the
// track and its run-off (`width` plus the further `dwidth` extents); between
// two waypoints the planes' heights and normals are blended. Beyond the
// run-off there is no ground. Grip is always 1.
#include "ai/aiground.h"

class AIDatabase;
class Waypoint;

class WaypointGround : public AIGround {
 public:
  explicit WaypointGround(AIDatabase& database) : database_(database) {}
  bool Find(GroundQuery& query) override;

 private:
  // The main-path or pit-lane waypoint nearest to the point in the ground
  // plane, walking from `start` (scanning when it is none).
  Waypoint* Nearest(const Vector3& point, Waypoint* start) const;

  AIDatabase& database_;
};
