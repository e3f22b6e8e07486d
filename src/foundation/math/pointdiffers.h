#pragma once
// Whether a point moved: used where a stored position is compared with new
// coordinates before any work is redone.
#include "foundation/math/vector3.h"

// True when any of the three values differs from the point's component.
inline bool PointDiffers(const Vector3& point, float x, float y, float z) {
  return point.x != x || point.y != y || point.z != z;
}
