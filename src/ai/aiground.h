#pragma once
// AIGround: the ground under a point, as the AI database's terrain frames
// and groove ask for it. The program answers from the track's height tree
// (HeightTreeAIGround); a database without a track scene can answer from
// the surface its waypoints describe (WaypointGround). The plain form finds
// no ground.
#include <cstdint>

#include "foundation/math/vector3.h"

struct GroundQuery {
  Vector3 point;
  // The surface is searched from this far above the point downward...
  float searchOffset = 4.0f;
  // ...to this far below it.
  float limit = 1e37f;
  // The polygon tried first (the ground's own index; -1 for none); set to
  // the one found.
  std::int32_t hint = -1;
  // A waypoint near the point (-1 for none): grounds that answer from the
  // waypoints start their search there; the height tree ignores it.
  std::int32_t nearWaypoint = -1;
  // Answers.
  float height = 0.0f;
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float grip = 1.0f;
};

class AIGround {
 public:
  virtual ~AIGround() = default;
  // True with the query's answers set when there is ground under the point.
  virtual bool Find(GroundQuery& /*query*/) { return false; }
};
