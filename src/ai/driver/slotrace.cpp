#include "ai/driver/slotrace.h"

#include "foundation/base/link.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/timing/activerules.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

const VehicleRules* SlotRace::Record() const {
  for (const VehicleRules* rules : ActiveRulesRecords())
    if (rules != nullptr && rules->slot == &slot_) return rules;
  return nullptr;
}

std::int32_t SlotRace::GridPosition() const { return slot_.Rules().gridPosition; }
std::int32_t SlotRace::LapsCompleted() const { return slot_.Rules().lapsCompleted; }
bool SlotRace::Finished() const { return slot_.Rules().finishStatus == 1; }
std::int32_t SlotRace::FinishStatus() const { return slot_.Rules().finishStatus; }
std::int32_t SlotRace::Place() const { return slot_.Rules().place; }

std::int32_t SlotRace::RaceState() const {
  const VehicleRules* rules = Record();
  return rules != nullptr ? rules->raceState : VehicleRules::kRacing;
}

// The grid-spot approach waits for this: the car has passed sector line 1
// on its formation lap.
bool SlotRace::FormationLine1() const {
  const VehicleRules* rules = Record();
  return rules != nullptr && rules->formationLine1;
}

bool SlotRace::HasPitGroup() const { return slot_.pitGroup >= 0; }

Vector3 SlotRace::GarageSpot() const {
  Vector3 position;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetGarageSpot(slot_, position, angles);
  return position;
}

Vector3 SlotRace::PitSpot() const {
  Vector3 position;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetPitSpot(slot_, position, angles);
  return position;
}

std::int32_t SlotRace::PitBoxNumber() const { return slot_.garageSpot + 1; }
