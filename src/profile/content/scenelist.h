#pragma once
// SceneList: which tracks the player can pick in the current mod. Each entry
// pairs a ".scn" scene found under the configured tracks folder with the
// ".gdb" database next to it. A scan loads those databases into the global
// data tree ("SeasonRaces") and sorts the entries the way the menus show them.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/content/sceneentry.h"

class PlayerFileItems;

// A track that passed the last track filter.
struct FilteredScene {
  std::int32_t sceneIndex = 0;   // position in entries
  std::string filterProperties;  // "Filter Properties" from the season race
  std::int32_t sceneOrder = 0;   // its position in "SceneOrder"
};

class SceneList {
 public:
  // Fixed inputs of the track database checksum; peers must use the same.
  static constexpr std::uint8_t kDatabaseChecksumRange = 0x3D;
  static constexpr int kDatabaseChecksumWeight = 0x17;
  static constexpr std::int32_t kNotInSceneOrder = INT32_MAX;

  // Throws away the previous scan (entries and their "SeasonRaces" data),
  // scans the tracks folder again and sorts. Answers how many tracks it found.
  std::int32_t Scan();

  // Copies the current scene's paths into `settings` (null means the
  // registered Linked<PlayerFileItems>()):
  //   "Scene File"        scenePath + ".SCN"
  //   "Scene Description" raceKey
  //   "AI Database File"  scenePath + ".AIW"
  // Does nothing while no scene is current.
  void SetCurrentRacePaths(PlayerFileItems* settings) const;
  // Stores the position as current, unchecked.
  std::int32_t SetCurrent(std::int32_t position) { return current = position; }
  // Makes current the first scene with that race key (case ignored); no
  // change when none has it.
  void SelectByRaceKey(const char* key);
  // Position of the first scene with that race key (case ignored), -1 when
  // none has it.
  std::int32_t IndexOfRaceKey(const char* key) const;
  // Index of the scene with the same file stem as `path` (case-insensitive),
  // -1 if there is none. SelectByFile also selects it.
  std::int32_t IndexOfScene(const char* path) const;
  void SelectByFile(const char* path);
  SceneEntry* EntryForScene(const char* path);
  // Looks a scene up by its season race's "EventName" (case-insensitive,
  // first match wins); null if no scene matches. SelectByEventName also makes
  // the match current.
  SceneEntry* EntryForEventName(const char* name);
  void SelectByEventName(const char* name);

  // Rebuilds `filtered` with the scenes whose season race's "Filter
  // Properties" pass the track filter; returns their number.
  std::int32_t ApplyFilter(const char* trackFilter);
  void SetFilteredCurrent(std::int32_t position);
  // Selects `position` within `filtered` and returns that scene; null for a
  // bad position.
  SceneEntry* FilteredEntry(std::int32_t position);

  // The FileChecksum of the track database beside the scene file; -1 when it
  // cannot be read.
  static std::int32_t TrackDatabaseChecksum(const char* scenePath);

  std::int32_t Count() const { return static_cast<std::int32_t>(entries.size()); }
  // The current scene; null when `current` is not a valid position.
  SceneEntry* Current();
  const SceneEntry* Current() const;

  std::string filterText;
  std::vector<FilteredScene> filtered;
  std::int32_t filteredCurrent = 0;
  std::int32_t current = 0;
  std::vector<SceneEntry> entries;

 private:
  // Adds the scene (a path with its extension, whose race key is not listed
  // yet) unless its track database's filter properties fail the mod's track
  // filter; true when it was added.
  bool AddScene(const std::string& path, const std::string& trackFilter, const std::vector<std::string>& configFiles);
  // Orders the scenes by venue and event name and picks the current one.
  void Sort();
};

extern SceneList sceneList;
