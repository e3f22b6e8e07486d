/*
 * Takes one off the line laps in the car's rules record; a car without a record is passed over.
 */
#include "racecontrol/session/stewardsafetycar.h"

#include "foundation/base/link.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/slots/slot.h"

void StewardSafetyCar::CountLineLap(Slot& car) {
  if (VehicleRules* rules = Linked<VehicleRulesFactory>().Find(car.Id())) --rules->lineLaps;
}
