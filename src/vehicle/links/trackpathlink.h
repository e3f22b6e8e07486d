#pragma once
// The track's waypoint path as the cars read it: the AI database registers
// its implementation at start-up. The plain form is a track without
// waypoints (every look-up answers none, the lap length is 0).
#include <cstdint>

#include "foundation/math/vector3.h"

struct TrackWaypoint {
  Vector3 position;
  Vector3 lateral;  // unit, towards the positive (right-hand) width
  float leftWidth = 0.0f;   // against the lateral axis
  float rightWidth = 0.0f;  // along it
  float pathDistance = 0.0f;
  std::int32_t sector = 0;  // 0, 1, 2
  std::int32_t previous = -1;
  std::int32_t next = -1;
  float referenceValue = 0.0f;
  std::int32_t kind = 0;
  // The speed (m/s) a car can carry here and still brake in time for what
  // lies ahead; 0 where the AI has worked out none.
  float targetSpeed = 0.0f;
  // What the conduct rules judge a car by: the ground's normal, the racing
  // line's direction (unit) and lateral curvature, the reference speed
  // (m/s), the outer extents beyond which a car has left the track
  // (against and along the lateral axis), and the scoring index.
  Vector3 normal;
  Vector3 lineDirection;
  float lineCurvature = 0.0f;
  float referenceSpeed = 0.0f;
  float outerExtentNeg = 0.0f;
  float outerExtentPos = 0.0f;
  std::int32_t scoreIndex = 0;
};

class TrackPath {
 public:
  virtual ~TrackPath() = default;
  // The waypoint of that index; null outside the path.
  virtual const TrackWaypoint* Waypoint(std::int32_t /*index*/) { return nullptr; }
  // The index of the waypoint nearest to the point, searching from start
  // (-1: anywhere); -1 when there is no path.
  virtual std::int32_t FindNearestWaypoint(const Vector3& /*point*/, std::int32_t /*start*/) { return -1; }
  virtual float LapLength() { return 0.0f; }
  // The period of the reference values around the lap.
  virtual float ReferencePeriod() { return 0.0f; }
};
