#pragma once
// LocationEntry: one fixed place of the track (grid, pit, garage, auxiliary
// or teleport location): a position and the three rotation angles as the
// waypoint file gives them. All zero means undefined.
#include "foundation/math/vector3.h"

struct LocationEntry {
  Vector3 position;
  Vector3 orientation;

  // Any of the six values non-zero.
  bool IsDefined() const { return !(position == Vector3{}) || !(orientation == Vector3{}); }
  // A place a car can be put: the height alone does not make one.
  bool IsSet() const { return position.x != 0.0f || position.z != 0.0f || !(orientation == Vector3{}); }
};
