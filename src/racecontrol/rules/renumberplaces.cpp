/*
 * Closes the gaps in the places by repeatedly picking the smallest previous place from a table
 * indexed by slot id. The overload without arguments copies the active cars into entries, runs
 * that selection and writes the new places back.
 */
#include "racecontrol/rules/renumberplaces.h"

#include <array>
#include <vector>

#include "foundation/base/link.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

constexpr std::int32_t kTableSize = 104;
constexpr std::int32_t kNoPlaceFrom = 999;

}  // namespace

void RenumberPlaces(std::span<PlaceEntry> active) {
  // Previous places by slot id; an entry of -1 takes no part.
  std::array<std::int32_t, kTableSize> previous;
  std::array<PlaceEntry*, kTableSize> entries{};
  previous.fill(-1);
  for (PlaceEntry& entry : active) {
    if (entry.slotId < 0 || entry.slotId >= kTableSize) continue;
    previous[static_cast<std::size_t>(entry.slotId)] = entry.previousPlace;
    entries[static_cast<std::size_t>(entry.slotId)] = &entry;
  }
  for (std::int32_t place = 1; place <= static_cast<std::int32_t>(active.size()); ++place) {
    std::int32_t best = -1;
    for (std::int32_t id = 0; id < kTableSize; ++id) {
      const std::int32_t value = previous[static_cast<std::size_t>(id)];
      if (value == -1 || value >= kNoPlaceFrom) continue;
      // The strict comparison keeps the lower slot id on a tie: slots 5, 9 and 2 with places 3, 7
      // and 7 get 1, 3 and 2.
      if (best == -1 || value < previous[static_cast<std::size_t>(best)]) best = id;
    }
    if (best == -1) break;
    entries[static_cast<std::size_t>(best)]->newPlace = place;
    // Taking the slot out of the table stops it from being picked again for the next place.
    previous[static_cast<std::size_t>(best)] = -1;
  }
}

void RenumberPlaces() {
  SessionSlots& slots = Linked<SessionSlots>();
  std::vector<PlaceEntry> entries;
  std::vector<SessionCar*> cars;
  for (std::int32_t i = 0; i < slots.ActiveCount(); ++i) {
    SessionCar* car = slots.Active(i);
    if (car == nullptr) continue;
    entries.push_back({car->slotId, car->place, -1});
    // Both lists grow together and null cars enter neither, so index i means the same car in the
    // loop that writes back.
    cars.push_back(car);
  }
  RenumberPlaces(entries);
  for (std::size_t i = 0; i < cars.size(); ++i) {
    // Places are set only after all were read; a car without a new place keeps its old one.
    if (entries[i].newPlace != -1) cars[i]->SetPlace(entries[i].newPlace);
  }
}
