/*
 * Adds the current driver's bit and clears none, so a computer stint followed by a local player's
 * leaves 0x0003; other control kinds change nothing.
 */
#include "racecontrol/timing/lapcontrol.h"

#include "profile/session/sessioncar.h"
#include "racecontrol/rules/vehiclerules.h"
#include "vehicle/slots/slot.h"

void NoteLapControl(VehicleRules& car) {
  if (car.slot == nullptr) return;
  switch (car.slot->ControlKind()) {
    case SessionCar::kComputer:
      car.lapControlFlags |= kAIControlBit;
      break;
    case SessionCar::kLocalPlayer:
      car.lapControlFlags |= kPlayerControlBit;
      break;
    default:
      break;
  }
}
