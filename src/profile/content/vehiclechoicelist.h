#pragma once
// VehicleChoiceList: teams the player can pick a car from. An item is one
// team from the vehicle list plus its cars' descriptions, comma-separated.
// Only teams with at least one car through the current filter are displayed,
// in display order; `current` indexes that order.
// Choosing a team makes one of its vehicles the profile's and narrows the
// filtered vehicle list to that team.
#include <cstdint>
#include <string>

#include "profile/content/contentlist.h"

class VehicleEntry;

class VehicleChoiceList final : public ContentList {
 public:
  // ApplyFilter flags: every vehicle but the pace car and the computer-only
  // ones; without the career also without the career's availability test.
  static constexpr int kCareerFlags = 66;
  static constexpr int kFreeFlags = 70;

  void RebuildWordIndex() override {}
  // Rebuilds the teams from the vehicle list, then Rebuild(false).
  void Build();
  // Filters the vehicles (with the career: by the menus' filter text; else
  // every vehicle) and fills the display order; the profile's vehicle's team
  // becomes current. Returns the item at the current display position, -1
  // when nothing is displayed.
  std::int32_t Rebuild(bool career);
  // Selects a vehicle of the team (see the source) and leaves the filtered
  // vehicle list holding only the profile's team's vehicles; returns their
  // number. A null filter text means the filtered list's own.
  std::int32_t SelectVehicle(const char* team, const char* filterText, bool career);
  // Makes display position n current and selects a vehicle of its team.
  std::int32_t Select(std::int32_t n, bool career) override;
  // Selects a vehicle of the team and makes its display position current;
  // the team's item, -1 (current unchanged) when the team is not displayed.
  std::int32_t SelectByName(const char* team, bool career);
  // Earliest vehicle-list entry whose team matches (case-sensitive) the team
  // shown at position n; null if there is none.
  VehicleEntry* FirstVehicleOfTeam(std::int32_t n) const;

  // The menus' current vehicle filter text, which the career's rebuild uses.
  std::string menuFilterText;
};

extern VehicleChoiceList vehicleChoiceList;
