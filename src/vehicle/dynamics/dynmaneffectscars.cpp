/*
 * Answers the surface effects' questions from DynMan's slots at the moment of each call, keeping
 * no copy of its own. Pose comes from the slot's vehicle, while flow point, box and reaction come
 * through the graphics link. The DynMan it refers to must outlive it.
 */
#include "vehicle/dynamics/dynmaneffectscars.h"

#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/slots/slot.h"

namespace {

// A race car's extent in its own frame (x left, y up, z to the rear).
constexpr Vector3 kBoxLow{-1.0f, -0.3f, -2.4f};
constexpr Vector3 kBoxHigh{1.0f, 1.1f, 2.4f};

}  // namespace

bool DynManEffectsCars::Car(std::int32_t slot, EffectsCar& car) {
  const Slot* held = dynMan_.GetSlot(slot);
  // A negative control kind counts as no car, and car is then left unwritten.
  if (held == nullptr || held->ControlKind() < 0) return false;
  car.position = held->vehicle.position;
  car.orientation = held->vehicle.orientation;
  VehiclePresentation& graphics = Linked<VehiclePresentation>();
  if (!graphics.FlowPoint(*held, car.flowPoint)) car.flowPoint = {};
  if (!graphics.BodyBox(*held, car.boxLow, car.boxHigh)) {
    // Both corners are replaced together, so the box never mixes two sources.
    car.boxLow = kBoxLow;
    car.boxHigh = kBoxHigh;
  }
  return true;
}

std::int32_t DynManEffectsCars::ViewedSlot() {
  const Slot* viewed = dynMan_.ViewedSlot();
  return viewed != nullptr ? viewed->Id() : -1;
}

Reaction* DynManEffectsCars::OwnReaction(std::int32_t slot) {
  const Slot* held = dynMan_.GetSlot(slot);
  return held != nullptr ? Linked<VehiclePresentation>().OwnReaction(*held) : nullptr;
}
