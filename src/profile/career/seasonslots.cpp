/*
 * Fills the vehicle slots of a session and puts the active cars into their starting order.
 * Vehicles come from the shared vehicle list, chosen by file name, by the opponent generator or by
 * a driver in the season race's stored qualifying. The same stored qualifying can also decide the
 * grid. SetupStartingGrid reads the driver of each active slot, so it belongs after the slots have
 * their vehicles.
 */
#include "profile/career/seasonslots.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"
#include "profile/career/career.h"
#include "profile/content/contenttext.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/session/opponentgenerator.h"
#include "profile/session/opponentlist.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

constexpr std::int32_t kMaxQualifiers = 104;
constexpr std::size_t kMaxVehicleFile = 255;
constexpr const char* kDefaultSafetyCar = "safetycar.veh";

// The current season race's stored qualifying order; null when there is none.
const DataNode* StoredQualifying() {
  const DataNode* race = FindSeasonRace(nullptr);
  return race != nullptr ? race->FindChild("Qualifying") : nullptr;
}

// The driver's place (1..104) in the stored qualifying order and time (-1
// when not above 0); 104 and -1 for a driver not in it.
std::pair<std::int32_t, float> StoredQualifyingOf(const std::string& driver) {
  const DataNode* order = StoredQualifying();
  if (order == nullptr || driver.empty()) return {kMaxQualifiers, -1.0f};
  std::int32_t index = 0;
  for (const DataNode* child = order->firstChild; child != nullptr && index < kMaxQualifiers;
       child = child->nextSibling, ++index) {
    if (!StrIEqual(child->Name(), driver.c_str())) continue;
    const float time = static_cast<float>(std::atof(child->value.Text()));
    return {index + 1, time > 0.0f ? time : -1.0f};
  }
  return {kMaxQualifiers, -1.0f};
}

// Gives the car a place without a qualifying result: all its times become -1, so none from an
// earlier session stays behind.
void PlaceOnGrid(SessionCar& car, std::int32_t position) {
  car.startPosition = position;
  car.qualifyingTimes.fill(-1.0f);
  car.SetPlace(position);
}

}  // namespace

void SetupSafetyCarSlot() {
  SessionSlots& slots = Linked<SessionSlots>();
  const std::int32_t extra = slots.ExtraSlotCount();
  for (std::int32_t i = 0; i < extra; ++i) {
    SessionCar* car = slots.Slot(SessionSlots::kSafetyCarSlot + i);
    if (car == nullptr) continue;
    // A playing replay comes before the network role, so a network client that watches one gets
    // kReplay and not kRemote.
    const std::int32_t kind =
        ReplayIsPlaying() ? SessionCar::kReplay : (game.networkRole == 2 ? SessionCar::kRemote : SessionCar::kComputer);
    slots.SetControlKind(*car, kind);
    if (i == 0) {
      const DataNode* named = FindNamedNode("SafetyCar");
      const char* wanted = named != nullptr && *named->value.Text() != '\0' ? named->value.Text() : kDefaultSafetyCar;
      // Starting at the first vehicle makes it the fallback when no file name matches. With an
      // empty list the index stays -1 and the slot keeps the vehicle it had.
      std::int32_t index = vehicleList.Count() > 0 ? 0 : -1;
      for (std::int32_t p = 0; p < vehicleList.Count(); ++p) {
        // Only the file name is compared, without folder or case; the first match in list order
        // wins.
        if (StrIEqual(PathFileName(vehicleList.Entry(p)->fileName.c_str()), wanted)) {
          index = p;
          break;
        }
      }
      if (index >= 0) slots.SetVehicleByIndex(*car, index);
    } else {
      slots.SetVehicleByIndex(*car, QualifierVehicleIndex(1));
    }
    car->slotId = SessionSlots::kSafetyCarSlot + i;
  }
}

void AssignOpponentsToSlots(PlayerFile& playerFile, const Career* career, const char* filter) {
  SessionSlots& slots = Linked<SessionSlots>();
  // Decides twice: here whether slot 0 is kept free of opponents, and at the end who drives it.
  const bool localPlayer = slots.PlayerSlotId() >= 0;
  const std::string vehicleFile = playerFile.vehicleFile.value.Text();
  const std::int32_t active = slots.ActiveCount();
  if (active >= 1) {
    // A private test day generates no opponents. Slot 0 still gets the profile's vehicle further
    // down.
    if (playerFile.settingsType.value == kModePractice && playerFile.privateTestDay.value != 0) {
      slots.SetVehicleCount(1);
      slots.RebuildActiveList();
    } else {
      // Slot 0 takes the profile's vehicle (below) with or without a local
      // player; an installed one counts as given either way, so that no
      // opponent races the same entry again.
      const bool profileVehicle = localPlayer || Career::InstalledVehicle(vehicleFile.c_str()) != nullptr;
      const std::string given = profileVehicle ? Bounded(vehicleFile, kMaxVehicleFile) : std::string();
      // With 20 active slots and a profile vehicle, 19 opponents go into slots 1 to 19. Without
      // one, 20 opponents start at slot 0, whose vehicle is then set again below.
      const std::int32_t first = profileVehicle ? 1 : 0;
      std::int32_t opponents = active - first;
      // Asked for more opponents than there are vehicles, the generator
      // picks vehicles again (each one as seldom as the others).
      const std::int32_t distinct = DistinctOpponentsFor(given.c_str(), filter);
      if (opponents > distinct && distinct > 0)
        TRACE(1, "Opponents asked for: %d; vehicles to choose them from (filter \"%s\"): %d; some race more than once",
              opponents, filter != nullptr ? filter : "", distinct);
      // All or nothing: the slots change only when the generator delivers exactly the number asked
      // for. Its choice is read from opponentList, so no other generation may come between the
      // call and the loop.
      if (GenerateOpponentsFor(opponents, given.c_str(), filter) == opponents) {
        for (std::int32_t i = 0; i < opponents; ++i) {
          SessionCar* car = slots.Slot(first + i);
          if (car == nullptr) continue;
          slots.SetControlKind(*car, SessionCar::kComputer);
          slots.SetVehicleByIndex(*car, opponentList.GetVehicleIndex(i));
        }
      }
    }
  }

  SessionCar* player = slots.Slot(0);
  if (player == nullptr) return;
  // The search leaves its result in vehicleList.found, which the next line reads; another search
  // in between would replace it.
  vehicleList.Find(vehicleFile.c_str());
  slots.SetVehicleByIndex(*player, vehicleList.found);
  player->slotId = 0;
  // With no local player the computer drives this car, and neither the career's upgrades nor the
  // track configuration are applied to it.
  if (!localPlayer) {
    slots.SetControlKind(*player, SessionCar::kComputer);
    return;
  }
  slots.SetControlKind(*player, SessionCar::kLocalPlayer);
  const OwnedVehicle* owned = career != nullptr ? career->FindOwnedVehicle(vehicleFile.c_str()) : nullptr;
  if (owned != nullptr) {
    player->upgrades.CopyFrom(owned->upgrades);
  } else {
    // The slot may still hold upgrades from a vehicle it had before, so a vehicle the career does
    // not own has to be cleared explicitly.
    player->upgrades.Clear();
  }
  // Runs after the upgrades are copied or cleared, the same order SlotAssignment describes for the
  // slots of a season.
  slots.ApplyTrackVehicleConfig(*player);
}

void SetupStartingGrid(const PlayerFile& playerFile) {
  const std::int32_t mode = playerFile.settingsType.value;
  if (mode < kModePractice || mode > kModeMultiplayer) return;
  SessionSlots& slots = Linked<SessionSlots>();
  const std::int32_t count = slots.ActiveCount();
  // Null entries are left out, so n may be smaller than ActiveCount() and the positions still run
  // from 1 to n without gaps.
  std::vector<SessionCar*> cars;
  for (std::int32_t i = 0; i < count; ++i) {
    if (SessionCar* car = slots.Active(i)) cars.push_back(car);
  }
  if (cars.empty()) return;
  const auto n = static_cast<std::int32_t>(cars.size());

  // The largest value of the option is a switch to the stored order, not a grid position.
  if (playerFile.startingPos.value == playerFile.startingPos.maxValue) {
    // The season race's stored qualifying decides.
    struct GridEntry {
      SessionCar* car;
      std::int32_t position;
      float time;
    };
    std::vector<GridEntry> grid;
    for (SessionCar* car : cars) {
      // The player is looked up under the profile's name, other cars under their current driver.
      const std::string driver = slots.IsPlayerVehicle(*car) ? playerFile.profileName.Text() : car->CurrentDriverName();
      const auto [position, time] = StoredQualifyingOf(driver);
      grid.push_back({car, position, time});
    }
    // Selection sort by stored place, closing gaps: places 3, 104 and 1 become grid positions 2, 3
    // and 1. Because entries are swapped, slot order is not kept among equal places: cars A, B and
    // C with 104, 104 and 1 start as C, B, A.
    for (std::size_t k = 0; k < grid.size(); ++k) {
      std::size_t best = k;
      for (std::size_t j = k + 1; j < grid.size(); ++j) {
        if (grid[j].position < grid[best].position) best = j;
      }
      std::swap(grid[k], grid[best]);
      const auto position = static_cast<std::int32_t>(k + 1);
      grid[k].car->startPosition = position;
      grid[k].car->qualifyingTimes[0] = grid[k].time;
      grid[k].car->SetPlace(position);
    }
    return;
  }

  std::int32_t playerPosition = 0;
  for (SessionCar* car : cars) {
    if (!slots.IsPlayerVehicle(*car)) continue;
    playerPosition = playerFile.startingPos.value;
    // With 20 cars and a random number of 45, 45 % 20 + 1 gives position 6. The clamp then fits a
    // position meant for a larger field: 30 among 12 cars becomes 12.
    if (playerPosition == 0) playerPosition = randGenerator.Next() % n + 1;
    playerPosition = std::clamp(playerPosition, 1, n);
    PlaceOnGrid(*car, playerPosition);
  }
  std::int32_t next = 1;
  for (SessionCar* car : cars) {
    if (slots.IsPlayerVehicle(*car)) continue;
    // Steps over the player's position: with the player third of five, the others get 1, 2, 4 and
    // 5. Without a player car playerPosition stays 0 and nothing is skipped.
    if (next == playerPosition) ++next;
    PlaceOnGrid(*car, next++);
  }
}

// Turns a place counted from 1 into a child index and clamps it, so 0 means the first qualifier
// and 200 the 104th. The fallback 0 is also a real list position, so a caller cannot tell a
// missing qualifier from the first vehicle.
std::int32_t QualifierVehicleIndex(std::int32_t n) {
  const DataNode* order = StoredQualifying();
  if (order == nullptr) return 0;
  const DataNode* qualifier = order->GetChild(std::clamp(n, 1, kMaxQualifiers) - 1);
  if (qualifier == nullptr) return 0;
  for (std::int32_t p = 0; p < vehicleList.Count(); ++p) {
    if (StrIEqual(vehicleList.Entry(p)->drivers[0].c_str(), qualifier->Name())) return p;
  }
  return 0;
}
