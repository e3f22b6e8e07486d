#pragma once
// One track of the scene list, and its track-specific vehicle configurations.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/content/configentry.h"

struct SceneEntry {
  static constexpr std::size_t kMaxRaceKey = 63;

  std::string scenePath;  // full path of the scene file, extension dropped
  std::string raceKey;    // bare stem of the scene file
  std::int32_t databaseChecksum = -1;
  std::vector<VehicleConfigEntry> vehicleConfigs;
};
