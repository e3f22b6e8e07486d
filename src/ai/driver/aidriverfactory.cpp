/*
 * Passes per-slot calls on to the slot's driver and keeps the field shared by all drivers current.
 * BeginTick sets the field's clock, while UpdateTrackOrder refills the session values and the
 * active ids before it updates the ring from them. Preparing the reference values also takes the
 * active list afresh, so it does not depend on an earlier order update.
 */
#include "ai/driver/aidriverfactory.h"

#include <algorithm>
#include <span>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driversession.h"
#include "ai/driver/slotaidriver.h"
#include "ai/locationentry.h"
#include "app/services/vehicles.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

std::unique_ptr<SlotDriver> AIDriverFactory::Make(Slot& slot) { return std::make_unique<SlotAIDriver>(slot, field); }

void AIDriverFactory::Update(Slot& slot) { slot.AI().Update(); }

void AIDriverFactory::ResetPathState(Slot& slot, std::int32_t start) { slot.AI().ResetPathState(start); }

void AIDriverFactory::ResetState(Slot& slot) {
  if (slot.ControlKind() == 1) slot.AI().ResetState();
}

void AIDriverFactory::CancelPitRequest(Slot& slot) {
  // The driver is looked up in the field by slot id, and a slot without one there is passed over.
  if (AIDriver* driver = field.Driver(slot.Id())) driver->CancelPitRequest();
}

void AIDriverFactory::ResetForSession(Slot& slot, bool reload) {
  Linked<DriverSession>().FillFiles(field);
  slot.AI().ResetForSession(reload);
}

void AIDriverFactory::LoadPersonality(Slot& slot, const char* driver) { slot.AI().LoadPersonality(driver); }

void AIDriverFactory::TakeActiveList() {
  DynManService& dynMan = Linked<DynManService>();
  // The cap keeps the ids within the field's slots. Entries from activeCars on are left over from
  // earlier lists and must not be read.
  const std::int32_t count = std::min(dynMan.ActiveSlotCount(), DriverField::kSlots);
  for (std::int32_t n = 0; n < count; ++n) field.activeIds[static_cast<std::size_t>(n)] = dynMan.ActiveSlot(n);
  field.activeCars = count;
}

bool AIDriverFactory::PitLocationSet(std::int32_t group) {
  LocationEntry place;
  field.database->GetPitLocation(group, place.position, place.orientation);
  return place.IsSet();
}

bool AIDriverFactory::GarageLocationSet(std::int32_t group, std::int32_t spot) {
  LocationEntry place;
  field.database->GetGarageLocation(group, spot, place.position, place.orientation);
  return place.IsSet();
}

void AIDriverFactory::SetDefinitionValues(Slot& slot, const float* aimSpeeds, const float* slipReaction) {
  slot.AI().SetDefinitionValues(aimSpeeds, slipReaction);
}

void AIDriverFactory::BeginTick(double stepTime) { field.now = static_cast<float>(stepTime); }

void AIDriverFactory::UpdateTrackOrder() {
  Linked<DriverSession>().Fill(field);
  TakeActiveList();
  field.ring.Update(std::span(field.activeIds.data(), static_cast<std::size_t>(field.activeCars)));
}

void AIDriverFactory::SetPerformancePrepared(Slot& /*slot*/, bool prepared) {
  // The flag belongs to the shared database, not to the slot, so a call for one slot changes it
  // for all drivers.
  if (field.database != nullptr) field.database->referenceValuesReady = prepared;
}

void AIDriverFactory::PreparePerformanceAll() {
  TakeActiveList();
  if (field.activeCars == 0) return;
  for (std::int32_t n = 0; n < field.activeCars; ++n) {
    AIDriver* d = field.Driver(field.activeIds[static_cast<std::size_t>(n)]);
    if (d == nullptr) continue;
    // One call serves the whole field, so the loop stops at the first driver found. The loop below
    // must come after it, because it copies each driver's expected lap time into the slot's
    // session entry.
    d->PreparePerformanceAll();
    break;
  }
  DynMan& dynMan = Linked<DynMan>();
  for (std::int32_t n = 0; n < field.activeCars; ++n) {
    const std::int32_t id = field.activeIds[static_cast<std::size_t>(n)];
    const AIDriver* d = field.Driver(id);
    Slot* slot = dynMan.GetSlot(id);
    if (d != nullptr && slot != nullptr) slot->entry.referenceLapTime = d->personality.expectedLapTime;
  }
}
