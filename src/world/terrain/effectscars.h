#pragma once
// What the surface effects need of the cars (their graphics' pose and box,
// the flow point, the viewed car, a car's own debris reaction), reached by
// Linked<EffectsCars>(). The plain form knows no car.
#include <cstdint>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"

class Reaction;

struct EffectsCar {
  Vector3 position;
  Matrix3 orientation;  // car frame to world
  Vector3 flowPoint;    // in the car's frame
  Vector3 boxLow;       // bounding box in the car's frame
  Vector3 boxHigh;
};

class EffectsCars {
 public:
  virtual ~EffectsCars() = default;
  // The car of the slot; false when the slot has none.
  virtual bool Car(std::int32_t /*slot*/, EffectsCar& /*car*/) { return false; }
  // The slot the cameras follow; -1 when none.
  virtual std::int32_t ViewedSlot() { return -1; }
  // The car's own debris reaction; null when it has none.
  virtual Reaction* OwnReaction(std::int32_t /*slot*/) { return nullptr; }
};
