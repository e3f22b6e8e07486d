/*
 * Reads distances and the rules' time from the dynamics manager's safety car, with fallbacks when
 * there is none.
 */
#include "vehicle/safetycar/safetycarqueries.h"

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/netlink.h"
#include "vehicle/slots/slot.h"

float SafetyCarPathDistance() {
  Slot* car = Linked<DynMan>().SafetyCar();
  return car != nullptr ? car->vehicle.GetPathDistance() : 0.0f;
}

float SafetyCarLapDistanceOnPath(int pathIndex) {
  Slot* car = Linked<DynMan>().SafetyCar();
  if (car == nullptr) return 0.0f;
  // GetLapDistance runs with the car's sector set to pathIndex for the moment, so the car's own
  // sector must be put back before returning.
  const int own = car->rules.sector;
  car->rules.sector = pathIndex;
  const float distance = car->vehicle.GetLapDistance();
  car->rules.sector = own;
  return distance;
}

double RulesClockTime() {
  // A client is networked but lacks bit 0 of networkRole.
  const bool client = Linked<VehicleNet>().State() != 0 && (game.networkRole & 1) == 0;
  if (client) {
    const Slot* car = Linked<DynMan>().GetSlot(DynMan::kSafetyCarId);
    if (car != nullptr) return car->lastStateTime;
  }
  return Linked<VidManService>().SessionClock();
}
