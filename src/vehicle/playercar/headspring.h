#pragma once
// HeadSpring: one spring of the driver's head, between a point of the head
// and a point of the chassis.
#include <cstdint>

#include "physics/vector3d.h"

struct HeadSpring {
  // A squared-term rate the file has not given yet; any value at or below
  // kUnsetLimit counts as unset.
  static constexpr double kUnset = -1e18;
  static constexpr double kUnsetLimit = -5e17;
  enum Kind : std::int32_t { kNone = -1, kSliding = 0, kNormal = 1, kFreeDamping = 2 };

  static bool IsUnset(double value) { return value <= kUnsetLimit; }

  std::int32_t kind = kNone;
  Vector3d direction{0.0, 1.0, 0.0};  // chassis frame (sliding springs)
  Vector3d headPoint;                 // head frame
  Vector3d bodyPoint;                 // chassis frame
  double collisionLength = 0.0;
  double k1 = 0.0;
  double k2 = kUnset;
  double d1 = 0.0;
  double d2 = kUnset;
};
