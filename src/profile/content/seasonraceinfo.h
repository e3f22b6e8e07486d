#pragma once
// The description of one race weekend of a season (Season::GetRaceInfo).
#include <cstdint>
#include <string>

struct SeasonRaceInfo {
  std::string raceName;   // its key under the mod's "SeasonRaces"
  std::string sceneFile;  // scene file path of its track, without extension
  std::int32_t qualifyLaps = -1;
  std::int32_t qualifyTime = -1;
  std::int32_t raceLaps = -1;
  std::int32_t raceTime = -1;
  std::int32_t playerFinish = -1;  // the player's place when the weekend is over, else -1
};
