#include "racecontrol/session/stewardrulessession.h"

#include "foundation/base/link.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"

float StewardRulesSession::LapDistance(std::int32_t slotId) {
  VehicleRules* car = Linked<VehicleRulesFactory>().Find(slotId);
  if (car == nullptr) return -1.0f;
  steward_.UpdateLapPosition(*car);
  return car->lapDistance;
}

void StewardRulesSession::RemoveFromLineOrder(std::int32_t slotId) {
  const VehicleRules* car = Linked<VehicleRulesFactory>().Find(slotId);
  if (car != nullptr) steward_.lineOrder.RemoveVehicle(car->slot);
}
