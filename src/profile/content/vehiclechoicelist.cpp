/*
 * Groups the vehicle list into teams and turns the choice of a team into the choice of a vehicle
 * for the profile. Build collects names and descriptions, which run in parallel, and Rebuild fills
 * order with the indexes of those teams that have a vehicle in vehicleFilterList. That filtered
 * list is shared state: Rebuild and SelectVehicle both refilter it. Build has to run again after
 * the vehicle list changes, as Rebuild reuses the names.
 */
#include "profile/content/vehiclechoicelist.h"

#include <algorithm>

#include "foundation/base/link.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"
#include "profile/content/contentservices.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfile.h"

VehicleChoiceList vehicleChoiceList;

namespace {

// Whether the vehicle is the one the profile names: their file names compare
// ignoring case (file names are unique in the vehicle list).
bool IsProfileVehicle(const VehicleEntry& vehicle, const PlayerFile* profile) {
  if (profile == nullptr) return false;
  return StrIEqual(PathFileName(vehicle.fileName.c_str()), PathFileName(profile->vehicleFile.value.Text()));
}

// The first filtered vehicle, in display order, of the team (case ignored).
const VehicleEntry* FirstFilteredOfTeam(const std::string& team) {
  for (std::int32_t position = 0; position < vehicleFilterList.Count(); ++position) {
    const VehicleEntry* vehicle = vehicleFilterList.GetVehicle(position);
    if (vehicle != nullptr && StrIEqual(vehicle->team.c_str(), team.c_str())) return vehicle;
  }
  return nullptr;
}

}  // namespace

void VehicleChoiceList::Build() {
  names.clear();
  descriptions.clear();
  order.clear();
  for (const auto& vehicle : vehicleList.entries) {
    // Teams are told apart by case here, while the filtered lookups ignore it.
    const auto team = std::find(names.begin(), names.end(), vehicle->team);
    if (team == names.end()) {
      names.push_back(vehicle->team);
      descriptions.push_back(vehicle->description);
      continue;
    }
    std::string& joined = descriptions[static_cast<std::size_t>(team - names.begin())];
    // A description already contained in the joined text, ignoring case, is not added again.
    if (!vehicle->description.empty() && StrIStr(joined.c_str(), vehicle->description.c_str()) == nullptr)
      joined += "," + vehicle->description;
  }
  Rebuild(false);
  filterText.clear();
}

std::int32_t VehicleChoiceList::Rebuild(bool career) {
  order.clear();
  // The career's owned upgrade classes are not applied around the filter
  // until the career offers them.
  if (career) {
    vehicleFilterList.ApplyFilter(menuFilterText.c_str(), kCareerFlags, nullptr, false);
  } else {
    vehicleFilterList.ApplyFilter("*", kFreeFlags, nullptr, false);
  }
  current = 0;
  for (std::size_t item = 0; item < names.size(); ++item) {
    const VehicleEntry* vehicle = FirstFilteredOfTeam(names[item]);
    if (vehicle == nullptr) continue;
    order.push_back(static_cast<std::int32_t>(item));
    if (IsProfileVehicle(*vehicle, profile)) current = static_cast<std::int32_t>(order.size()) - 1;
  }
  // The test for empty comes first because current is 0 even when nothing is displayed. With order
  // {0, 2, 5} and current 1 the result is item 2, not position 1.
  return order.empty() ? -1 : order[static_cast<std::size_t>(current)];
}

std::int32_t VehicleChoiceList::SelectVehicle(const char* team, const char* filter, bool career) {
  // Copied because the text may be the filtered list's own, and it is needed for two ApplyFilter
  // calls on that list.
  const std::string filterUsed = filter != nullptr ? filter : vehicleFilterList.filterText;
  const int flags = career ? kCareerFlags : kFreeFlags;
  const char* profileTeam = profile != nullptr ? profile->team.value.Text() : "";
  // When the profile already has this team its vehicle is kept, and only the final filtering runs.
  if (team != nullptr && !StrIEqual(team, profileTeam)) {
    vehicleFilterList.ApplyFilter(filterUsed.c_str(), flags, nullptr, false);
    ContentServices& services = Linked<ContentServices>();
    for (std::int32_t position = 0; position < vehicleFilterList.Count(); ++position) {
      const VehicleEntry* vehicle = vehicleFilterList.GetVehicle(position);
      if (vehicle == nullptr || !StrIEqual(vehicle->team.c_str(), team)) continue;
      // In the career a vehicle must be owned or usable; otherwise the search goes on to the
      // team's next one.
      if (career && !services.FindOwnedVehicle(vehicle->fileName.c_str()) && !services.CanUseVehicle(*vehicle))
        continue;
      if (profile != nullptr) profile->SelectVehicle(vehicle->fileName.c_str());
      break;
    }
  }
  // Read again after the selection, which may have changed the team. If no vehicle qualified, the
  // list is narrowed to the team the profile still has.
  const std::string teamNow = profile != nullptr ? profile->team.value.Text() : "";
  return vehicleFilterList.ApplyFilter(filterUsed.c_str(), flags, teamNow.c_str(), false);
}

std::int32_t VehicleChoiceList::Select(std::int32_t n, bool career) {
  // A position outside the displayed order is handed back with nothing changed.
  if (n < 0 || n >= static_cast<std::int32_t>(order.size())) return n;
  current = n;
  SelectVehicle(SortedItemText(n), nullptr, career);
  return n;
}

std::int32_t VehicleChoiceList::SelectByName(const char* team, bool career) {
  SelectVehicle(team, nullptr, career);
  const std::int32_t previous = current;
  SelectChoiceByName(team);
  // At this point current is taken as an item index, while the rest of the class uses it as a
  // display position. It is therefore looked up in order: with order {0, 2, 5}, item 5 becomes
  // position 2.
  const std::int32_t item = current;
  const auto shown = std::find(order.begin(), order.end(), item);
  if (team == nullptr || shown == order.end() || !StrIEqual(ItemText(item), team)) {
    // Only the position is restored; what SelectVehicle did to the profile and the filtered list
    // stays.
    current = previous;
    return -1;
  }
  current = static_cast<std::int32_t>(shown - order.begin());
  return item;
}

VehicleEntry* VehicleChoiceList::FirstVehicleOfTeam(std::int32_t n) const {
  const char* team = SortedItemText(n);
  if (team == nullptr) return nullptr;
  // Searches the whole vehicle list, so the result need not pass the current filter. The list
  // keeps ownership of the entry.
  for (const auto& vehicle : vehicleList.entries) {
    if (vehicle->team == team) return vehicle.get();
  }
  return nullptr;
}
