/*
 * Gives the session flow one place to read and change the cars through the dynamics manager's
 * slots. Lookups of slots go through the held DynMan reference, while the static helpers work on
 * the slot they are given. Some of these use the slot's own Rules(), others look the record up by
 * id and tolerate its absence.
 */
#include "racecontrol/field/fieldvehicles.h"

#include <cmath>

#include "foundation/base/link.h"
#include "profile/session/sessioncar.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

// The slot's rules record as race control made it; null for a slot made
// without race control.
VehicleRules* RulesOf(const Slot& slot) { return Linked<VehicleRulesFactory>().Find(slot.Id()); }

}  // namespace

FieldVehicles::FieldVehicles() : dynMan_(Linked<DynMan>()) {}

// Empty entries are skipped, so an index in the result need not match the active index. The
// pointers are borrowed from the manager.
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

bool FieldVehicles::HasFinishStatus(const Slot& slot) { return slot.Rules().finishStatus != VehicleRules::kNotFinished; }

void FieldVehicles::GiveFinishStatus(Slot& slot) { slot.entry.Finish(); }

bool FieldVehicles::InPitLane(const Slot& slot) { return slot.pit.inPitLane; }

std::int32_t FieldVehicles::LapsCompleted(const Slot& slot) { return slot.Rules().lapsCompleted; }

// False without a rules record, before a lap has started, and in sector 0.
bool FieldVehicles::CountingLapPastSector(const Slot& slot) {
  const VehicleRules* rules = RulesOf(slot);
  return rules != nullptr && rules->lapValidity != VehicleRules::kNoLapStarted && rules->sector != 0;
}

void FieldVehicles::StartTimedLap(Slot& slot, float time) {
  if (VehicleRules* rules = RulesOf(slot)) rules->StartTimedLap(time);
}

void FieldVehicles::SetRaceState(Slot& slot, std::int32_t state) {
  if (VehicleRules* rules = RulesOf(slot)) rules->raceState = state;
}

// The result is dropped here; LinedUp calls the same check with the first flag off and uses its
// answer.
void FieldVehicles::CheckFalseStart(Slot& slot) {
  if (VehicleRules* rules = RulesOf(slot)) rules->CheckFalseStart(true, false);
}

bool FieldVehicles::LinedUp(Slot& slot) {
  VehicleRules* rules = RulesOf(slot);
  // A slot without a rules record counts as lined up, so it cannot hold up a caller waiting for
  // the field.
  return rules == nullptr || rules->CheckFalseStart(false, false);
}

void FieldVehicles::CheckYellowConduct(Slot& slot, std::int32_t mode) {
  // The step is zero, so this call adds no time to the conduct timers.
  if (VehicleRules* rules = RulesOf(slot)) rules->CheckYellowConduct(0.0f, mode);
}

void FieldVehicles::ClearRules(Slot& slot) { slot.Rules().Clear(); }
