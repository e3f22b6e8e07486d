#pragma once
// The joins of the player profile subsystem in the program, all in one place:
// the player file's links (PlayerFileLinks) answered by its career, the
// career's current season, the content lists and the content loading; the
// content lists' services (ContentServices) answered by the career; the
// player file as the owner of the content choices (contentSettings()); and
// the content loader's career. The global objects wire their modules once,
// when all of them are constructed, and unwire them before they go.
#include <string>
#include <vector>

#include "profile/content/contentservices.h"
#include "profile/playerfile/playerfilelinks.h"

class Career;
class ContentLoader;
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

// The content lists' services that the career answers. The network
// session's, the file transfer's and the vehicle slots' keep their defaults.
class ProfileContentServices : public ContentServices {
 public:
  explicit ProfileContentServices(Career& career) : career_(career) {}

  bool FindOwnedVehicle(const char* fileName) override;
  bool CanUseVehicle(const VehicleEntry& entry) override;
  void ClassifyOwnedVehicles() override;

 private:
  Career& career_;
};

// Joins the program's player file, its career and the content loading: the
// links and services above are registered, the player file's items become
// the content choices and the content loader takes the career. Wiring again
// replaces the previous joins.
void WireProfileModules(PlayerFile& playerFile, Career& career, ContentLoader& contentLoader);
// Undoes WireProfileModules: the defaults are back.
void UnwireProfileModules();
