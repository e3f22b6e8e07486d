#pragma once
// A body's end of a bar (a fixed distance between two points) of its
// multibody model.
#include <cstdint>

#include "physics/vector3d.h"

struct BarAttachment {
  Vector3d bodyPoint;
  // R times bodyPoint, refreshed by the bar before every solve.
  Vector3d worldLeverArm;
  std::int32_t firstUnknown = 0;
  // 1 on the bar's positive body, 0 on its negative body.
  std::uint8_t side = 0;
  double restLength = 0.0;
  // Bar direction (negative end towards positive end, unit length); the bar
  // updates it ahead of each solve.
  Vector3d worldDirection;
};
