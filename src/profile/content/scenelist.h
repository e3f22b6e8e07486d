#pragma once
// SceneList: the tracks that the loaded mod offers. A track is a scene file
// (".scn") below the configuration's tracks folder with its track database
// (".gdb") beside it; scanning reads every track database into the global
// data tree under "SeasonRaces" and orders the tracks for the menus.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/content/sceneentry.h"

class PlayerFileItems;

// A track that passed the last track filter.
struct FilteredScene {
  std::int32_t sceneIndex = 0;   // position in entries
  std::string filterProperties;  // its season race's "Filter Properties"
  std::int32_t sceneOrder = 0;   // its position in "SceneOrder"
};

class SceneList {
 public:
  // Parameters of the track database checksum, the same on every machine.
  static constexpr std::uint8_t kDatabaseChecksumRange = 0x3D;
  static constexpr int kDatabaseChecksumWeight = 0x17;
  static constexpr std::int32_t kNotInSceneOrder = INT32_MAX;

  // Rebuilds the list from the tracks folder, replacing the season races of
  // the previous scan in the data tree, and orders it. Returns the count.
  std::int32_t Scan();

  // Writes the current scene into the player file's items (null: the
  // registered ones, Linked<PlayerFileItems>()): "Scene File" = scenePath + ".SCN",
  // "Scene Description" = raceKey, "AI Database File" = scenePath + ".AIW".
  // Nothing without a current scene.
  void SetCurrentRacePaths(PlayerFileItems* settings) const;
  // Stores the position as current, unchecked.
  std::int32_t SetCurrent(std::int32_t position) { return current = position; }
  // Makes current the first scene with that race key (case ignored); no
  // change when none has it.
  void SelectByRaceKey(const char* key);
  // The position of the scene whose file name (without folder and extension)
  // equals the path's, case ignored; -1 when none does. SelectByFile also
  // makes it current.
  std::int32_t IndexOfScene(const char* path) const;
  void SelectByFile(const char* path);
  SceneEntry* EntryForScene(const char* path);
  // The first scene whose season race's "EventName" equals the name (case
  // ignored); null when none does. SelectByEventName makes it current.
  SceneEntry* EntryForEventName(const char* name);
  void SelectByEventName(const char* name);

  // Rebuilds `filtered` with the scenes whose season race's "Filter
  // Properties" pass the track filter; returns their number.
  std::int32_t ApplyFilter(const char* trackFilter);
  void SetFilteredCurrent(std::int32_t position);
  // Makes the position current in `filtered`; its scene, null when invalid.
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
