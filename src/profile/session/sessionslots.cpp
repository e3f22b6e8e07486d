/*
 * Gives the slot interface its plain behaviour for writing a listed vehicle or a control kind into
 * a car, and answers questions about the session's cars by asking whichever services are linked.
 * The helpers keep no state: they fetch the linked object on every call, so a result holds only
 * until the slots change.
 */
#include "profile/session/sessionslots.h"

#include "app/game.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/session/sessioncar.h"

void SessionSlots::SetVehicleByIndex(SessionCar& car, std::int32_t index) {
  const VehicleEntry* vehicle = vehicleList.Entry(index);
  if (vehicle == nullptr) return;
  car.vehicleIndex = index;
  car.vehicleFile = vehicle->fileName;
  for (std::size_t i = 0; i < SessionCar::kDriverCount; ++i) car.driverNames[i] = vehicle->drivers[i];
  // The driver names were just replaced, so the selection goes back to the first of them.
  car.currentDriver = 0;
}

void SessionSlots::SetControlKind(SessionCar& car, std::int32_t kind) { car.controlKind = kind; }

bool SessionSlots::IsPlayerVehicle(const SessionCar& car) {
  const std::int32_t player = PlayerSlotId();
  // Without the sign test, a car whose id is also -1 would match when the session has no player.
  return player >= 0 && car.slotId == player;
}

std::vector<SessionCar*> ActiveCars() {
  SessionSlots& slots = Linked<SessionSlots>();
  std::vector<SessionCar*> cars;
  const std::int32_t count = slots.ActiveCount();
  for (std::int32_t i = 0; i < count; ++i) {
    if (SessionCar* car = slots.Active(i)) cars.push_back(car);
  }
  return cars;
}

SessionCar* LocalPlayerCar() {
  SessionSlots& slots = Linked<SessionSlots>();
  const std::int32_t id = slots.PlayerSlotId();
  return id >= 0 ? slots.Slot(id) : nullptr;
}

SessionCar* CarAtPlace(std::int32_t place) {
  for (SessionCar* car : ActiveCars()) {
    if (car->place == place) return car;
  }
  return nullptr;
}

bool ReplayIsPlaying() {
  return Linked<ReplayService>().GetState() == ReplayService::kPlaying;
}

void SessionSlots::StampMessage(VehicleMessage& record) { StampMessageSource(record); }
