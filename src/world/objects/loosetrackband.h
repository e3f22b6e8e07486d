#pragma once
// LooseTrackBand: what a loose body asks of the track's AI path: the nearest
// waypoint and its widths. The AI database registers the real form; the
// plain one knows no path, so loose bodies meet the scene's collision
// instances instead of the terrain.
#include "foundation/math/vector3.h"

struct LooseWaypoint {
  Vector3 position;
  Vector3 perpendicular;  // across the path, unit
  // Racing surface to the left and right of the waypoint.
  float width[2] = {0.0f, 0.0f};
  // The smallest driveable widths of the waypoint and its two neighbours.
  float driveableWidth[2] = {0.0f, 0.0f};
};

class LooseTrackBand {
 public:
  virtual ~LooseTrackBand() = default;
  // The nearest waypoint to the point, searched from the hint (an opaque
  // handle the caller keeps; null searches from scratch). Null when there is
  // no path.
  virtual const void* FindNearestWaypoint(const Vector3& /*point*/, const void* /*hint*/) { return nullptr; }
  // The values of a waypoint FindNearestWaypoint gave.
  virtual LooseWaypoint Waypoint(const void* /*waypoint*/) { return {}; }
};
