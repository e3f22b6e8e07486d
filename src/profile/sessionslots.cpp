/*
 * Holds the program's one registered slots object and the plain behaviour used where an
 * implementation overrides nothing. Callers get a reference that is valid from the start, because
 * the registration begins at a built-in default.
 */
#include "profile/sessionslots.h"

#include "profile/sessioncar.h"
#include "profile/vehicleentry.h"
#include "profile/vehiclelist.h"

namespace {

SessionSlots defaultSlots;
SessionSlots* registered = &defaultSlots;

}  // namespace

void SessionSlots::SetVehicleByIndex(SessionCar& car, std::int32_t index) {
  const VehicleEntry* vehicle = vehicleList.Entry(index);
  if (vehicle == nullptr) return;
  car.vehicleIndex = index;
  car.vehicleFile = vehicle->fileName;
  for (std::size_t i = 0; i < SessionCar::kDriverCount; ++i) car.driverNames[i] = vehicle->drivers[i];
  car.currentDriver = 0;
}

void SessionSlots::SetControlKind(SessionCar& car, std::int32_t kind) { car.controlKind = kind; }

bool SessionSlots::IsPlayerVehicle(const SessionCar& car) {
  const std::int32_t player = PlayerSlotId();
  return player >= 0 && car.slotId == player;
}

SessionSlots& sessionSlots() { return *registered; }

// The pointer is kept, not owned: the object must stay alive until another is registered or null
// restores the default.
void SetSessionSlots(SessionSlots* slots) { registered = slots != nullptr ? slots : &defaultSlots; }
