/*
 * Holds the registered CareerLinks and answers questions about the session's cars, led laps and
 * the replay. The pointer starts at the default object and returns to it on null, so careerLinks()
 * needs no null check. The car lookups read the slots again at each call.
 */
#include "profile/careerlinks.h"

#include <algorithm>

#include "app/game.h"
#include "profile/sessioncar.h"
#include "profile/sessionslots.h"

namespace {

CareerLinks defaultLinks;
CareerLinks* registered = &defaultLinks;

}  // namespace

CareerLinks& careerLinks() { return *registered; }

void SetCareerLinks(CareerLinks* links) { registered = links != nullptr ? links : &defaultLinks; }

std::vector<SessionCar*> ActiveCars() {
  SessionSlots& slots = sessionSlots();
  std::vector<SessionCar*> cars;
  const std::int32_t count = slots.ActiveCount();
  for (std::int32_t i = 0; i < count; ++i) {
    if (SessionCar* car = slots.Active(i)) cars.push_back(car);
  }
  return cars;
}

SessionCar* LocalPlayerCar() {
  SessionSlots& slots = sessionSlots();
  const std::int32_t id = slots.PlayerSlotId();
  return id >= 0 ? slots.Slot(id) : nullptr;
}

SessionCar* CarAtPlace(std::int32_t place) {
  for (SessionCar* car : ActiveCars()) {
    if (car->place == place) return car;
  }
  return nullptr;
}

std::int32_t LapsLed(const SessionCar& car) {
  const auto records = static_cast<std::int32_t>(std::min<std::size_t>(car.lapTimes.size(), SessionCar::kMaxLapRecords));
  // With 12 lap records and 10 completed laps, laps 0 to 9 are asked about; a negative lap count
  // gives none.
  const std::int32_t counted = std::min(records, std::max(car.completedLaps, 0));
  std::int32_t led = 0;
  for (std::int32_t lap = 0; lap < counted; ++lap) {
    if (careerLinks().LedLap(car, lap)) ++led;
  }
  return led;
}

bool ReplayIsPlaying() {
  return game.modules.replay != nullptr && game.modules.replay->GetState() == ReplayService::kPlaying;
}
