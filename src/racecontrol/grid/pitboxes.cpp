/*
 * Keeps the pit box objects of the track scene in step with the cars' garage locations.
 * FindObjects must run once the track scene is loaded and Drop when it goes, because the arrays
 * hold plain pointers into it. Occupancy and numbers both start from ActiveCars: occupancy asks
 * only whether some car has the box, while numbers need the single holder that Holders picks.
 * Reassign takes new locations from race control and ends by refreshing the occupancy, but not the
 * numbers.
 */
#include "racecontrol/grid/pitboxes.h"

#include <cstdio>

#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/session/sessionslots.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

namespace {

SceneInstance* FindNumbered(const char* pattern, std::int32_t number) {
  // The longest name built here, such as PITBOX52, has eight characters and fits with room to
  // spare; snprintf would cut a longer one.
  char name[16];
  std::snprintf(name, sizeof name, pattern, number);
  return Linked<SceneEngineService>().FindTrackInstance(name);
}

void Show(SceneInstance* instance, bool show) {
  if (instance != nullptr) Linked<SceneEngineService>().ShowInstance(instance, show);
}

}  // namespace

void PitBoxes::FindObjects() {
  for (std::int32_t i = 0; i < kBoxes; ++i) {
    const auto at = static_cast<std::size_t>(i);
    doors_[at] = FindNumbered("PDOOR%02d", i);
    tents_[at] = FindNumbered("PTENT%02d", i);
    // One index joins three names with different counting: index 4 stands for PDOOR04, PTENT04 and
    // PITBOX05.
    boxes_[at] = FindNumbered("PITBOX%02d", i + 1);
  }
}

void PitBoxes::Drop() {
  doors_.fill(nullptr);
  tents_.fill(nullptr);
  boxes_.fill(nullptr);
}

std::vector<PitBoxes::BoxCar> PitBoxes::ActiveCars() const {
  std::vector<BoxCar> cars;
  DynMan& dynMan = Linked<DynMan>();
  for (std::int32_t n = 0; n < dynMan.ActiveSlotCount(); ++n) {
    if (const Slot* slot = dynMan.Active(n)) cars.push_back({slot->Id(), slot->pitGroup, slot->Rules().gridPosition});
  }
  return cars;
}

void PitBoxes::RefreshOccupancy() {
  std::array<bool, kBoxes> taken{};
  for (const BoxCar& car : ActiveCars()) {
    // Cars without a box carry -1 and are skipped; cars sharing a box just set the same flag
    // again.
    if (car.box >= 0 && car.box < kBoxes) taken[static_cast<std::size_t>(car.box)] = true;
  }
  for (std::size_t i = 0; i < taken.size(); ++i) {
    Show(doors_[i], !taken[i]);
    Show(tents_[i], taken[i]);
    Show(boxes_[i], taken[i]);
  }
}

// Finds one holder per box in a single pass. If slot 7 in grid position 3 and slot 2 in grid
// position 9 share a box, a race gives it to slot 7 and other sessions to slot 2. The best
// pointers refer into cars, which must not change during the pass.
std::array<std::int32_t, PitBoxes::kBoxes> PitBoxes::Holders(const std::vector<BoxCar>& cars, bool race) {
  std::array<std::int32_t, kBoxes> holders;
  holders.fill(kNoHolder);
  std::array<const BoxCar*, kBoxes> best{};
  for (const BoxCar& car : cars) {
    if (car.box < 0 || car.box >= kBoxes) continue;
    const BoxCar*& held = best[static_cast<std::size_t>(car.box)];
    // The comparison is strict, so on equal grid positions the car earlier in the list keeps the
    // box.
    const bool better = held == nullptr || (race ? car.gridPosition < held->gridPosition : car.slotId < held->slotId);
    if (better) held = &car;
  }
  for (std::size_t i = 0; i < best.size(); ++i) {
    if (best[i] != nullptr) holders[i] = best[i]->slotId;
  }
  return holders;
}

void PitBoxes::RefreshNumbers() {
  // Cleared first, so a car that lost its box does not keep showing the old number.
  for (std::string& number : numbers_) number.clear();
  const auto holders = Holders(ActiveCars(), IsRaceSessionType(game.sessionType));
  for (std::int32_t i = 0; i < kBoxes; ++i) {
    const std::int32_t holder = holders[static_cast<std::size_t>(i)];
    // A box whose object is not in the scene gives its holder no number.
    if (boxes_[static_cast<std::size_t>(i)] == nullptr || holder < 0 ||
        holder >= static_cast<std::int32_t>(numbers_.size())) {
      continue;
    }
    char text[12];  // room for any int, though box numbers have two digits
    std::snprintf(text, sizeof text, "%02d", i + 1);
    numbers_[static_cast<std::size_t>(holder)] = text;
  }
}

// The returned text lives in this object and changes with the next RefreshNumbers; an id out of
// range gets a shared empty string.
const std::string& PitBoxes::BoxNumber(std::int32_t slotId) const {
  static const std::string none;
  return slotId >= 0 && slotId < static_cast<std::int32_t>(numbers_.size()) ? numbers_[static_cast<std::size_t>(slotId)]
                                                                             : none;
}

void PitBoxes::Reassign() {
  DynMan& dynMan = Linked<DynMan>();
  std::array<bool, DynMan::kSlots> stood{};
  for (std::int32_t id = 0; id < DynMan::kSlots; ++id) {
    Slot* slot = dynMan.GetSlot(id);
    if (slot == nullptr || slot->ControlKind() == SessionCar::kEmpty) continue;
    // Has to be asked before the two lines below wipe the location. Old locations are wiped for
    // the cars in use before the first new one is given, so none is assigned against leftovers.
    stood[static_cast<std::size_t>(id)] = dynMan.IsInGarageSpot(id);
    slot->pitGroup = -1;
    slot->garageSpot = -1;
  }
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  for (std::int32_t id = 0; id < DynMan::kSlots; ++id) {
    Slot* slot = dynMan.GetSlot(id);
    if (slot == nullptr || slot->ControlKind() == SessionCar::kEmpty) continue;
    Vector3 position;
    Vector3 angles;
    race.GetGarageSpot(*slot, position, angles);
    // Moves only a car that stood in its old spot and is not already standing in the new one; cars
    // out on the track stay where they are.
    if (stood[static_cast<std::size_t>(id)] && !dynMan.IsInGarageSpot(id)) slot->vehicle.PlaceAt(position, angles, true);
  }
  RefreshOccupancy();
}
