#pragma once
// A vehicle configuration entry of a track or of a vehicle's upgrades: for
// the vehicles (or tracks) called `name`, either the upgrade class `value`
// (one-line form) or the upgrade selection `upgrades` (block form).
#include <string>

#include "profile/content/upgradeselection.h"

struct VehicleConfigEntry {
  std::string name;
  std::string value;
  UpgradeSelection upgrades;
};
