#pragma once
// A body's end of a ball joint of its multibody model.
#include <cstdint>

#include "physics/vector3d.h"

struct JointAttachment {
  Vector3d bodyPoint;
  // R times bodyPoint, refreshed by the joint before every solve.
  Vector3d worldLeverArm;
  std::int32_t firstUnknown = 0;
  // 1 on the joint's positive body, 0 on its negative body.
  std::uint8_t side = 0;
};
