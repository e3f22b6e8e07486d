/*
 * Copies the session's values from the game and race control into the drivers' shared field, then
 * the place of each active car, stored by slot id. Values that race control has not set yet leave
 * the field's earlier ones standing.
 */
#include "ai/driver/sessionfield.h"

#include <algorithm>

#include "ai/driver/driverfield.h"
#include "app/game.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "foundation/base/link.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

void FillSessionField(DriverField& field, const Steward& steward) {
  field.sessionType = game.sessionType;
  field.sessionPhase = game.sessionPhase;
  field.startType = static_cast<std::int32_t>(steward.startType);
  field.yellowState = static_cast<std::int32_t>(steward.yellowState);
  field.formationSpeed = steward.formationSpeed;
  field.pitLaneSpeedLimit = steward.pitSpeedLimit;
  // A depth of 0 or less keeps the field's value, which starts at 10 m.
  if (steward.garageDepth > 0.0f) field.garageDepth = steward.garageDepth;
  if (steward.lightsStartTime != Steward::kNotSet) field.countdownStart = steward.lightsStartTime;
  field.raceLaps = steward.raceLapLimit;
  DynMan& dynMan = Linked<DynMan>();
  const std::int32_t count = dynMan.ActiveSlotCount();
  for (std::int32_t n = 0; n < count; ++n) {
    const Slot* slot = dynMan.Active(n);
    // The id indexes places, so it must lie in 0 to 104; an id of -1 would turn into a huge index
    // in the cast below. A car that is no longer active keeps its last place.
    if (slot == nullptr || slot->Id() < 0 || slot->Id() >= DriverField::kSlots) continue;
    field.places[static_cast<std::size_t>(slot->Id())] = slot->Rules().place;
  }
}
