/*
 * Finds season race nodes in the global data tree and copies their text values out. The three
 * named getters pass a null race key through GetSeasonRaceString to FindSeasonRace, which then
 * takes the key from the current scene, so their results follow the scene selection.
 */
#include "profile/content/seasonraces.h"

#include <string_view>

#include "foundation/datatree/datatree.h"
#include "profile/content/scenelist.h"

DataNode* FindSeasonRace(const char* raceKey) {
  if (raceKey == nullptr) {
    const SceneEntry* scene = sceneList.Current();
    if (scene == nullptr) return nullptr;
    raceKey = scene->raceKey.c_str();
  }
  const DataNode* races = dataTree.FindChild("SeasonRaces");
  return races != nullptr ? races->FindChild(raceKey) : nullptr;
}

int GetSeasonRaceString(std::string& out, std::size_t size, const char* key, const char* raceKey) {
  const DataNode* race = FindSeasonRace(raceKey);
  const char* value = race != nullptr ? race->GetValue(key) : nullptr;
  if (value == nullptr) return 1;
  // size leaves room for a terminator: 8 keeps at most 7 characters. For size 0 the test stops
  // size - 1 from wrapping to a huge count, and out becomes empty.
  out.assign(std::string_view(value).substr(0, size > 0 ? size - 1 : 0));
  return 0;
}

int GetSeasonRaceEventName(std::string& out, std::size_t size) {
  return GetSeasonRaceString(out, size, "EventName", nullptr);
}

int GetSeasonRaceTrackName(std::string& out, std::size_t size) {
  return GetSeasonRaceString(out, size, "TrackName", nullptr);
}

int GetSeasonRaceVenueName(std::string& out, std::size_t size) {
  return GetSeasonRaceString(out, size, "VenueName", nullptr);
}
