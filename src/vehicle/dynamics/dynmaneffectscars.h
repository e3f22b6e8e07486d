#pragma once
// The cars as the surface effects see them: pose, flow point and box of
// each car of DynMan's slots, and the car the cameras follow.
#include "world/terrain/effectscars.h"

class DynMan;

class DynManEffectsCars final : public EffectsCars {
 public:
  explicit DynManEffectsCars(DynMan& dynMan) : dynMan_(dynMan) {}
  // The car's body frame with its graphics' flow point and box; a car
  // without graphics of its own has the flow point at its origin and a box
  // of a typical race car about it.
  bool Car(std::int32_t slot, EffectsCar& car) override;
  std::int32_t ViewedSlot() override;
  // The debris reaction the car's graphics own.
  Reaction* OwnReaction(std::int32_t slot) override;

 private:
  DynMan& dynMan_;
};
