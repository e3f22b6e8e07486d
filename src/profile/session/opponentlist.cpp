/*
 * Keeps the chosen opponents in one global list that owns its entries, and answers lookups by
 * position with a default where there is no entry.
 */
#include "profile/session/opponentlist.h"

#include <memory>

#include "profile/content/vehiclelist.h"

OpponentList opponentList;

void OpponentList::Add(std::int32_t vehicleIndex, float rating) {
  entries.Add(std::make_unique<OpponentEntry>(OpponentEntry{vehicleIndex, rating}));
}

void OpponentList::SortByRating() {
  entries.Sort([](const OpponentEntry& a, const OpponentEntry& b) { return a.rating < b.rating; });
}

VehicleEntry* OpponentList::GetVehicle(std::int32_t n) const {
  const OpponentEntry* entry = entries.GetItemAt(n);
  return entry != nullptr ? vehicleList.Entry(entry->vehicleIndex) : nullptr;
}

std::int32_t OpponentList::GetVehicleIndex(std::int32_t n) const {
  const OpponentEntry* entry = entries.GetItemAt(n);
  // 0 is also a real vehicle index, so a caller must compare n with Count() to tell the two apart.
  return entry != nullptr ? entry->vehicleIndex : 0;
}

float OpponentList::GetRating(std::int32_t n) const {
  const OpponentEntry* entry = entries.GetItemAt(n);
  return entry != nullptr ? entry->rating : 0.0f;
}
