#include "racecontrol/session/stewardrulessession.h"

#include "foundation/base/link.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/lineorder/lineorder.h"

float StewardRulesSession::LapDistance(std::int32_t slotId) {
  VehicleRules* car = Linked<VehicleRulesFactory>().Find(slotId);
  if (car == nullptr) return -1.0f;
  steward_.UpdateLapPosition(*car);
  return car->lapDistance;
}

void StewardRulesSession::RemoveFromLineOrder(std::int32_t slotId) {
  if (lineOrder == nullptr) return;
  const VehicleRules* car = Linked<VehicleRulesFactory>().Find(slotId);
  if (car != nullptr) lineOrder->RemoveVehicle(car->slot);
}
