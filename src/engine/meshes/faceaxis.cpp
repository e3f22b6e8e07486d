/*
 * Picks the normal's largest component and its sign; ties go to z, then y.
 */
#include "engine/meshes/faceaxis.h"

#include <cmath>

std::uint16_t FaceAxisCode(const Vector3& n) {
  const float ax = std::fabs(n.x);
  const float ay = std::fabs(n.y);
  const float az = std::fabs(n.z);
  if (ax > ay && ax > az) return n.x > 0.0f ? 0 : 1;
  if (az < ay) return n.y > 0.0f ? 2 : 3;
  return n.z > 0.0f ? 4 : 5;
}
