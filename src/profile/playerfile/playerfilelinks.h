#pragma once
// PlayerFileLinks: what the player file asks of the modules around it, the
// ones above it in the program (vehicles, race control, network, sound,
// input, setups) and the content lists and the career of its own subsystem.
// Reached by Linked<PlayerFileLinks>(). The composition root registers one
// implementation at start-up (the profile subsystem's part is
// ProfilePlayerFileLinks, profileplayerfilelinks.h); until then the plain answers
// below hold, which are those of a program without those modules: no
// vehicles, no network session, no career.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/playerfile/playerfileitems.h"

class ControllerFile;
class DataNode;
class FavoriteSetupList;
class PlayerFile;

// One entry of the vehicle list as the player file takes it over.
struct VehicleChoice {
  std::string file;
  std::string team;
  std::string driver;
};

// The profile's values that the career keeps with it when it is saved.
struct CareerProfileValues {
  std::string vehicleFile;
  std::string singlePlayerFilter;
  std::string multiplayerFilter;
  float aiRealism = 0.0f;
  std::int32_t singlePlayerStrength = 0;
  std::int32_t multiplayerStrength = 0;
};

class PlayerFileLinks {
 public:
  virtual ~PlayerFileLinks() = default;

  // Vehicles. The first of the vehicle slots; null without vehicles.
  virtual void* FirstVehicleSlot() { return nullptr; }
  // The telemetry-generation request ("+gentelem").
  virtual void SetTelemetryRequest(std::int32_t /*request*/) {}
  // Whether the local player takes part in the session.
  virtual bool PlayerPresent() { return true; }
  // Sets the number of vehicles of the session and rebuilds the active list.
  virtual void SetVehicleCount(std::int32_t /*count*/) {}

  // Race control. The scoring's "FreeSettings" value.
  virtual std::int32_t ScoringFreeSettings() { return 11; }
  // The steward's result flag: the session's results may be recorded.
  virtual bool SessionResultReady() { return false; }

  // Content loading: loads a mod with a season (flag 1: keep the player's
  // choices for later restoring). The default only takes the two texts over
  // into "Game Description" and "Season".
  virtual void LoadMod(PlayerFile& playerFile, const char* mod, const char* season, int flag);

  // Content lists: the data-tree nodes of the current season race and the
  // current season (null when there is none), and a season race's value.
  virtual DataNode* CurrentSeasonRace() { return nullptr; }
  virtual DataNode* CurrentSeason() { return nullptr; }
  virtual bool SeasonRaceString(const char* /*key*/, std::string& /*out*/) { return false; }
  // Makes the scene of that file current.
  virtual void SelectSceneByFile(const char* /*sceneFile*/) {}
  // Makes the scene with that race key current. False when the mod lists
  // scenes but none with that key (the current scene stays).
  virtual bool SelectSceneByRaceKey(const char* /*raceKey*/) { return true; }
  // If a scene is selected, moves the selection to the earliest scene that
  // shares its race key.
  virtual void SelectFirstSceneOfCurrentRace() {}
  // When the scene list has entries: the current scene's paths go into the
  // player file ("Scene File", "Scene Description", "AI Database File").
  virtual void StoreCurrentScene(PlayerFile& /*playerFile*/) {}
  // The vehicle list's current vehicle file; false when the list is empty.
  virtual bool CurrentVehicleFile(std::string& /*out*/) { return false; }
  // Finds a vehicle by file. Unknown names fall back to whatever the last
  // successful lookup returned; false only if there has never been one.
  virtual bool FindVehicle(const char* /*file*/, VehicleChoice& /*out*/) { return false; }
  // Every class word of the vehicles of the mod (special words included), in
  // the order of the filtered vehicle list.
  virtual std::vector<std::string> AllClassWords() { return {}; }

  // Career.
  virtual bool CareerCanUseVehicle(const char* /*file*/) { return true; }
  // The skin of the career's owned vehicle of that file; false when the
  // career does not own it or it has no skin.
  virtual bool CareerOwnedSkin(const char* /*file*/, std::string& /*skin*/) { return false; }
  // The championship values of the career's current season; false when
  // there is no current season.
  virtual bool CurrentSeasonValues(ModeValues& /*out*/) { return false; }
  virtual bool StoreCurrentSeasonValues(const ModeValues& /*values*/) { return false; }
  virtual void AwardQualifyingResult() {}
  virtual void AwardRaceResult() {}
  // Records the finished session in the current season, when there is one.
  virtual void RecordSeasonSession() {}
  // The track statistics of the ending session.
  virtual void UpdateTrackStats() {}
  virtual void StoreIntoCareer(const CareerProfileValues& /*values*/) {}
  // Reinitialises the career from the mod's settings.
  virtual void LoadModCareerSettings() {}
  virtual bool WriteCareer(const std::string& /*path*/) { return true; }
  virtual void ReadCareer(const std::string& /*path*/) {}

  // Network: the session state (0 none, 1 or 2 hosting, 3 client, 5
  // joining); by default the network module's.
  virtual int NetworkState();
  // The local player's name in the network session; null when it has none.
  virtual const char* LocalPlayerName() { return nullptr; }
  virtual void SignOut() {}
  virtual void SignIn() {}
  virtual void LoadBookmarks(const std::string& /*profileFolder*/) {}
  virtual void LoadFriends(const std::string& /*profileFolder*/) {}

  // Sound: the music plays at the profile's volume (by default through the
  // sound module).
  virtual void SetMusicVolume(float volume);

  // Input: the first game controller's product name, empty when there is
  // none; and the global controller file. Both are the input module's
  // (PlayerInputLinks).
  virtual std::string ControllerName();
  virtual ControllerFile& Controller();

  // Setups: the profile's favourite and fixed setups.
  virtual FavoriteSetupList& FavoriteSetups();
};
