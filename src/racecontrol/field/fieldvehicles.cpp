#include "racecontrol/field/fieldvehicles.h"

#include <cmath>

#include "foundation/base/link.h"
#include "profile/session/sessioncar.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

FieldVehicles::FieldVehicles() : dynMan_(Linked<DynMan>()) {}

std::vector<Slot*> FieldVehicles::Active() const {
  std::vector<Slot*> slots;
  const std::int32_t count = dynMan_.ActiveSlotCount();
  for (std::int32_t n = 0; n < count; ++n)
    if (Slot* slot = dynMan_.Active(n); slot != nullptr) slots.push_back(slot);
  return slots;
}

Slot* FieldVehicles::Player() const { return dynMan_.PlayerSlot(); }

bool FieldVehicles::DrivenHere(const Slot& slot) {
  return slot.ControlKind() == SessionCar::kLocalPlayer || slot.ControlKind() == SessionCar::kComputer;
}

float FieldVehicles::HorizontalSpeed(const Slot& slot) {
  const Vector3& v = slot.vehicle.worldVelocity;
  return std::sqrt(v.x * v.x + v.z * v.z);
}

bool FieldVehicles::HasFinishStatus(const Slot& slot) { return slot.entry.finishStatus != SessionCar::kRunning; }

void FieldVehicles::GiveFinishStatus(Slot& slot) { slot.entry.Finish(); }

bool FieldVehicles::InPitLane(const Slot& slot) { return slot.pit.inPitLane; }

std::int32_t FieldVehicles::LapsCompleted(const Slot& slot) { return slot.entry.completedLaps; }

bool FieldVehicles::CountingLapPastSector(const Slot& /*slot*/) { return false; }

void FieldVehicles::StartTimedLap(Slot& /*slot*/, float /*time*/) {}

void FieldVehicles::SetRaceState(Slot& /*slot*/, std::int32_t /*state*/) {}

void FieldVehicles::CheckFalseStart(Slot& /*slot*/) {}

void FieldVehicles::ClearRules(Slot& /*slot*/) {}
