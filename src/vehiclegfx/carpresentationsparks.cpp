// The car presentation's sparks and debris: scrapes and the body model's
// pending sparks reach the slot's graphics, which throw them through the
// track's spark reaction; another machine's spark bits spark at the
// graphics' fixed points; the car's own debris reaction.
#include "foundation/base/link.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/terrain/trackeffects.h"

void CarPresentation::ApplyPartRecord(Slot& slot, const PartRecord& record) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->ApplyPartRecord(record);
}

bool CarPresentation::MarksAllowed(const Slot& slot) {
  const VehicleGraphics* graphics = Described(slot);
  return graphics != nullptr && graphics->bodySparks;
}

void CarPresentation::MarkBody(Slot& slot, std::int32_t feeler, std::int32_t kind, float strength,
                               const Vector3& point) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->MarkBody(feeler, kind, strength, point);
}

void CarPresentation::TakeCornerSpark(Slot& slot, std::int32_t kind, std::uint8_t strength, const Vector3& velocity) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->TakeCornerSpark(kind, strength, velocity);
}

void CarPresentation::EmitEffects(Slot& slot, const Matrix3& orientation, const Vector3& position,
                                  const HatPolygon* ground, bool emit) {
  VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr) return;
  Reaction* sparks = emit && Link<SpecialFX>::IsRegistered() ? Linked<SpecialFX>().sparkReaction : nullptr;
  graphics->ThrowEffects(sparks, orientation, position, ground);
}

bool CarPresentation::SparkPoint(const Slot& slot, std::int32_t bit, PackedSpark& spark) {
  const VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr || !graphics->SparkPoint(bit, spark.point)) return false;
  spark.strengthAndCount = graphics->receivedState.bytes[7];
  return true;
}

Reaction* CarPresentation::OwnReaction(const Slot& slot) {
  const VehicleGraphics* graphics = Loaded(slot);
  return graphics != nullptr ? graphics->ownDebris.get() : nullptr;
}
