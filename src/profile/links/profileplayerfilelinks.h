#pragma once
// ProfilePlayerFileLinks: the profile subsystem's part of the player file's
// links (PlayerFileLinks), registered by the composition root.
#include <string>
#include <vector>

#include "profile/playerfile/playerfilelinks.h"

class Career;
class DataNode;
class PlayerFile;

// The player file's links into its career, the content lists and the content
// loading. The links into modules outside this subsystem (vehicles, race
// control, network, sound, input, setups) keep their defaults.
class ProfilePlayerFileLinks : public PlayerFileLinks {
 public:
  explicit ProfilePlayerFileLinks(Career& career) : career_(career) {}

  // Content loading: Game::LoadMod (flag 1: save the career first).
  void LoadMod(PlayerFile& playerFile, const char* mod, const char* season, int flag) override;

  // Content lists.
  DataNode* CurrentSeasonRace() override;
  DataNode* CurrentSeason() override;
  bool SeasonRaceString(const char* key, std::string& out) override;
  void SelectSceneByFile(const char* sceneFile) override;
  bool SelectSceneByRaceKey(const char* raceKey) override;
  void SelectFirstSceneOfCurrentRace() override;
  void StoreCurrentScene(PlayerFile& playerFile) override;
  bool CurrentVehicleFile(std::string& out) override;
  bool FindVehicle(const char* file, VehicleChoice& out) override;
  std::vector<std::string> AllClassWords() override;

  // Career and its current season.
  bool CareerCanUseVehicle(const char* file) override;
  bool CareerOwnedSkin(const char* file, std::string& skin) override;
  bool CurrentSeasonValues(ModeValues& out) override;
  bool StoreCurrentSeasonValues(const ModeValues& values) override;
  void AwardQualifyingResult() override;
  void AwardRaceResult() override;
  void RecordSeasonSession() override;
  void UpdateTrackStats() override;
  void StoreIntoCareer(const CareerProfileValues& values) override;
  void LoadModCareerSettings() override;
  bool WriteCareer(const std::string& path) override;
  void ReadCareer(const std::string& path) override;

 private:
  Career& career_;
};
