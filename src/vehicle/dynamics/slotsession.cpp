/*
 * Carries the session code's calls to the dynamics manager, translating between its slots and the
 * SessionCar entry inside each. Lookups hand out the address of a slot's own entry, and calls that
 * take a car go back through SlotOf to the slot around it. The session clock is passed on to the
 * service that holds it.
 */
#include "vehicle/dynamics/slotsession.h"

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/ailink.h"
#include "vehicle/slots/slot.h"

::Slot* SlotSession::SlotOf(const SessionCar& car) {
  ::Slot* slot = dynMan_.GetSlot(car.slotId);
  // The number alone does not settle it: a SessionCar outside the slots can carry the same slotId,
  // so the address must match too.
  return slot != nullptr && &slot->entry == &car ? slot : nullptr;
}

std::int32_t SlotSession::ActiveCount() { return dynMan_.activeCount; }

SessionCar* SlotSession::Active(std::int32_t index) {
  ::Slot* slot = dynMan_.Active(index);
  return slot != nullptr ? &slot->entry : nullptr;
}

SessionCar* SlotSession::Slot(std::int32_t number) {
  ::Slot* slot = dynMan_.GetSlot(number);
  return slot != nullptr ? &slot->entry : nullptr;
}

std::int32_t SlotSession::PlayerSlotId() {
  const ::Slot* player = dynMan_.PlayerSlot();
  return dynMan_.playerPresent && player != nullptr ? player->Id() : -1;
}

void SlotSession::SetVehicleCount(std::int32_t count) {
  dynMan_.SetVehicleCount(count);
  // With a count of 3 and a player present the kinds become 0, 1, 1 and then -1 for the remaining
  // race slots.
  for (std::int32_t i = 0; i < DynMan::kRaceSlots; ++i) {
    std::int32_t kind = -1;
    if (i < count) kind = (i == 0 && dynMan_.playerPresent) ? 0 : 1;
    ::Slot& slot = *dynMan_.GetSlot(i);
    if (slot.ControlKind() != kind) slot.vehicle.SetHoldState(kind, false);
  }
  // Comes last, when the slots already have their new kinds.
  dynMan_.RebuildActiveList();
}

void SlotSession::RebuildActiveList() { dynMan_.RebuildActiveList(); }

void SlotSession::SetVehicleByIndex(SessionCar& car, std::int32_t index) {
  if (::Slot* slot = SlotOf(car)) slot->SetVehicleByIndex(index);
}

void SlotSession::SetControlKind(SessionCar& car, std::int32_t kind) {
  if (::Slot* slot = SlotOf(car)) {
    slot->vehicle.SetHoldState(kind, false);
  } else {
    // A car outside the slots has no vehicle to switch, so just its field changes.
    car.controlKind = kind;
  }
}

void SlotSession::ApplyTrackVehicleConfig(SessionCar& car) {
  if (::Slot* slot = SlotOf(car)) slot->ApplyTrackVehicleConfig();
}

void SlotSession::PreparePerformanceAll() { Linked<VehicleAI>().PreparePerformanceAll(); }

double SlotSession::SessionClock() {
  return Linked<VidManService>().SessionClock();
}

void SlotSession::SetSessionClock(double seconds) {
  Linked<VidManService>().SetSessionClock(seconds);
  // The step clock is set along with the session clock so that both stand at the same time.
  dynMan_.SetStepClock(seconds);
}
