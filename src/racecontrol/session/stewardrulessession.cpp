/*
 * Answers the rules records by slot id. Each method looks the car up in the rules factory first;
 * an unknown slot gives a distance of -1 or leaves the line order as it is.
 */
#include "racecontrol/session/stewardrulessession.h"

#include "foundation/base/link.h"
#include "racecontrol/lineorder/lineordercontrol.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/dynamics/dynman.h"

float StewardRulesSession::LapDistance(std::int32_t slotId) {
  VehicleRules* car = Linked<VehicleRulesFactory>().Find(slotId);
  if (car == nullptr) return -1.0f;
  // lapDistance is a stored value, so it has to be brought up to date before it is read.
  steward_.UpdateLapPosition(*car);
  return car->lapDistance;
}

void StewardRulesSession::RemoveFromLineOrder(std::int32_t slotId) {
  const VehicleRules* car = Linked<VehicleRulesFactory>().Find(slotId);
  if (car != nullptr) steward_.lineOrder.RemoveVehicle(car->slot);
}

void StewardRulesSession::AddToLineOrder(std::int32_t slotId, float joinTime) {
  const VehicleRules* car = Linked<VehicleRulesFactory>().Find(slotId);
  // Joining goes through LineOrderControl and needs the car's slot, so a record without one is
  // passed over.
  if (car != nullptr && car->slot != nullptr) LineOrderControl(steward_, Linked<DynMan>()).AddVehicle(*car->slot, joinTime);
}
