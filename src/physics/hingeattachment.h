#pragma once
// A body's end of a hinge of its multibody model.
#include <cstdint>

#include "physics/vector3d.h"

class ModelHinge;

struct HingeAttachment {
  // Unit hinge axis and two unit axes across it, in body coordinates.
  Vector3d bodyAxis;
  Vector3d bodyCrossAxis1;
  Vector3d bodyCrossAxis2;
  // The cross axes in world coordinates, refreshed by the hinge before every solve.
  Vector3d worldCrossAxis1;
  Vector3d worldCrossAxis2;
  ModelHinge* hinge = nullptr;
  std::int32_t firstUnknown = 0;
  // 1 on the hinge's positive body, 0 on its negative body.
  std::uint8_t side = 0;
};
