#pragma once
// Shared set-up of the player-file tests: links that record what the player
// file asks of the other modules, and a fixture that points the
// configuration's folders into a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datanode.h"
#include "foundation/files/filestream.h"
#include "platform/paths.h"
#include "profile/playerfile/controllerfile.h"
#include "profile/playerfile/favoritesetuplist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"
#include "scopedenvironment.h"
#include "tempfolder.h"

class RecordingLinks : public PlayerFileLinks {
 public:
  struct ModLoad {
    std::string mod;
    std::string season;
    int flag;
  };

  void SetTelemetryRequest(std::int32_t request) override { telemetryRequest = request; }
  void SetVehicleCount(std::int32_t count) override { vehicleCount = count; }
  std::int32_t ScoringFreeSettings() override { return scoringFreeSettings; }
  void LoadMod(PlayerFile& playerFile, const char* mod, const char* season, int flag) override {
    modLoads.push_back({mod, season, flag});
    PlayerFileLinks::LoadMod(playerFile, mod, season, flag);
  }
  DataNode* CurrentSeasonRace() override { return seasonRace; }
  bool SeasonRaceString(const char* key, std::string& out) override {
    const char* value = seasonRace != nullptr ? seasonRace->GetValue(key) : nullptr;
    if (value == nullptr) return false;
    out = value;
    return true;
  }
  bool CurrentVehicleFile(std::string& out) override {
    if (vehicles.empty()) return false;
    out = vehicles.front().file;
    return true;
  }
  bool FindVehicle(const char* file, VehicleChoice& out) override {
    for (const VehicleChoice& vehicle : vehicles)
      if (vehicle.file == file) return out = vehicle, true;
    return false;
  }
  std::vector<std::string> AllClassWords() override { return classWords; }
  bool CurrentSeasonValues(ModeValues& out) override {
    if (!hasSeason) return false;
    out = seasonValues;
    return true;
  }
  bool StoreCurrentSeasonValues(const ModeValues& values) override {
    if (!hasSeason) return false;
    seasonValues = values;
    return true;
  }
  int NetworkState() override { return networkState; }
  void SignIn() override { ++signIns; }
  ControllerFile& Controller() override { return controller; }
  FavoriteSetupList& FavoriteSetups() override { return favorites; }
  void SelectSceneByFile(const char* sceneFile) override { selectedScene = std::string("file ") + sceneFile; }
  bool SelectSceneByRaceKey(const char* raceKey) override {
    for (const std::string& key : raceKeys)
      if (key == raceKey) return selectedScene = std::string("race ") + raceKey, true;
    return raceKeys.empty();
  }

  std::int32_t telemetryRequest = 0;
  std::int32_t vehicleCount = -1;
  std::int32_t scoringFreeSettings = 11;
  std::vector<ModLoad> modLoads;
  DataNode* seasonRace = nullptr;
  std::vector<VehicleChoice> vehicles;
  std::vector<std::string> classWords;
  bool hasSeason = false;
  // The scenes the mod lists, by race key, and the last one selected.
  std::vector<std::string> raceKeys;
  std::string selectedScene;
  ModeValues seasonValues{};
  int networkState = 0;
  int signIns = 0;
  ControllerFile controller;
  FavoriteSetupList favorites;
};

// The configuration's folders inside a temporary folder, the secret key
// there too, and the recording links registered. Everything global the
// player file touches is put back afterwards.
class PlayerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig_ = {config.SaveDir, config.GamesDir, config.MasterPlayerFile, config.ControllerDir};
    config.SaveDir = temp.folder() + "UserData\\";
    config.GamesDir = temp.folder() + "SKM\\";
    config.ControllerDir = temp.folder() + "Controller\\";
    config.MasterPlayerFile.clear();
    std::filesystem::create_directories(temp / "UserData");
    ResetMultiplayerOptions();
  }

  void TearDown() override {
    ResetMultiplayerOptions();
    config.SaveDir = savedConfig_[0];
    config.GamesDir = savedConfig_[1];
    config.MasterPlayerFile = savedConfig_[2];
    config.ControllerDir = savedConfig_[3];
    platform::ForgetCachedFolders();
  }

  // The global multiplayer options back to their declared defaults and
  // values, with no file in use.
  void ResetMultiplayerOptions() {
    MultiplayerOptions fresh;
    fresh.path = temp / "defaults.ini";
    ASSERT_EQ(fresh.WriteFile(), 0);
    FileStream stream;
    ASSERT_TRUE(stream.OpenRead(fresh.path, 1));
    multiplayerOptions.items.Read(stream);
    stream.Close();
    multiplayerOptions.items.StoreAsDefaults();
    multiplayerOptions.masterApplied = false;
    multiplayerOptions.path.clear();
    multiplayerOptions.lastReadPath.clear();
    multiplayerOptions.allowedAidLevels.fill(0);
  }

  std::string ProfileFolder(const std::string& name) const { return temp / ("UserData/" + name); }
  std::string ProfileFile(const std::string& name) const { return ProfileFolder(name) + "/" + name + ".PLR"; }

  // A profile made the way the menus make one: on a fresh object.
  void CreateProfile(const std::string& name) {
    auto creator = std::make_unique<PlayerFile>();
    ASSERT_EQ(creator->CreateProfile(name.c_str()), 0) << name;
  }

  // Marks a file as written that many seconds ago.
  static void SetAge(const std::string& file, int seconds) {
    std::filesystem::last_write_time(file,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds));
  }

  TempFolder temp;
  ScopedEnvironment configHome{"XDG_CONFIG_HOME", temp.path()};
  RecordingLinks links;
  LinkRegistration<PlayerFileLinks> linksLink{links};

 private:
  std::array<std::string, 4> savedConfig_;
};
