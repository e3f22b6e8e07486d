/*
 * Connects the player file to the career, the global scene, vehicle and filter lists, and the
 * game's content loading. The list calls work on shared cursors, so selecting a scene or finding a
 * vehicle changes what later calls see as current. Results that may be missing are reported as
 * false, with the output argument left untouched. The career calls are passed straight on to the
 * career given at construction.
 */
#include "profile/links/profileplayerfilelinks.h"

#include "app/game.h"
#include "foundation/options/stringoption.h"
#include "profile/career/career.h"
#include "profile/playerfile/playerfile.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclelist.h"

void ProfilePlayerFileLinks::LoadMod(PlayerFile& /*playerFile*/, const char* mod, const char* season, int flag) {
  game.LoadMod(mod, season, flag != 0);
}

DataNode* ProfilePlayerFileLinks::CurrentSeasonRace() { return FindSeasonRace(nullptr); }

DataNode* ProfilePlayerFileLinks::CurrentSeason() { return FindCurrentSeason(); }

bool ProfilePlayerFileLinks::SeasonRaceString(const char* key, std::string& out) {
  // As long as a player file's text item may be.
  return GetSeasonRaceString(out, StringOption::kMaxLength + 1, key, nullptr) == 0;
}

void ProfilePlayerFileLinks::SelectSceneByFile(const char* sceneFile) { sceneList.SelectByFile(sceneFile); }

// False means that the list has scenes but none with this key, and the current scene then stays.
// An empty list counts as success, since there is nothing to choose from.
bool ProfilePlayerFileLinks::SelectSceneByRaceKey(const char* raceKey) {
  const std::int32_t position = sceneList.IndexOfRaceKey(raceKey);
  if (position >= 0) sceneList.SetCurrent(position);
  return position >= 0 || sceneList.Count() == 0;
}

void ProfilePlayerFileLinks::SelectFirstSceneOfCurrentRace() {
  if (const SceneEntry* scene = sceneList.Current()) {
    // The key is copied because the selection below moves the cursor away from the entry it came
    // from.
    const std::string raceKey = scene->raceKey;
    sceneList.SelectByRaceKey(raceKey.c_str());
  }
}

// With no scenes listed, the player file keeps the race paths it has.
void ProfilePlayerFileLinks::StoreCurrentScene(PlayerFile& playerFile) {
  if (sceneList.Count() > 0) sceneList.SetCurrentRacePaths(&playerFile);
}

bool ProfilePlayerFileLinks::CurrentVehicleFile(std::string& out) {
  const VehicleEntry* vehicle = vehicleList.Found();
  if (vehicle == nullptr) return false;
  out = vehicle->fileName;
  return true;
}

// True means only that the cursor stands on a vehicle, so a caller that needs an exact match must
// compare the returned file name with the one it asked for.
bool ProfilePlayerFileLinks::FindVehicle(const char* file, VehicleChoice& out) {
  // A name the list does not hold leaves its cursor on the previous find.
  vehicleList.Find(file);
  const VehicleEntry* vehicle = vehicleList.Found();
  if (vehicle == nullptr) return false;
  out = {vehicle->fileName, vehicle->team, vehicle->drivers[0]};
  return true;
}

// Builds the shared filter list anew as a side effect and returns a copy of its words.
std::vector<std::string> ProfilePlayerFileLinks::AllClassWords() {
  vehicleFilterList.Build(-1, nullptr);
  return vehicleFilterList.classWords;
}

bool ProfilePlayerFileLinks::CareerCanUseVehicle(const char* file) { return career_.CanUseVehicle(file); }

bool ProfilePlayerFileLinks::CareerOwnedSkin(const char* file, std::string& skin) {
  const OwnedVehicle* owned = career_.FindOwnedVehicle(file);
  // An owned vehicle without a skin is answered like one that is not owned.
  if (owned == nullptr || owned->Skin.empty()) return false;
  skin = owned->Skin;
  return true;
}

bool ProfilePlayerFileLinks::CurrentSeasonValues(ModeValues& out) {
  const Season* season = career_.CurrentSeason();
  if (season == nullptr) return false;
  out = season->GetChampValues();
  return true;
}

bool ProfilePlayerFileLinks::StoreCurrentSeasonValues(const ModeValues& values) {
  Season* season = career_.CurrentSeason();
  if (season == nullptr) return false;
  season->SetChampValues(values);
  return true;
}

void ProfilePlayerFileLinks::AwardQualifyingResult() { career_.AwardQualifyingResult(); }

void ProfilePlayerFileLinks::AwardRaceResult() { career_.AwardRaceResult(); }

void ProfilePlayerFileLinks::RecordSeasonSession() { career_.RecordSeasonSessionResult(); }

void ProfilePlayerFileLinks::UpdateTrackStats() { career_.UpdateTrackStats(); }

void ProfilePlayerFileLinks::StoreIntoCareer(const CareerProfileValues& values) { career_.StoreProfileValues(values); }

void ProfilePlayerFileLinks::LoadModCareerSettings() { career_.LoadModSettings(); }

bool ProfilePlayerFileLinks::WriteCareer(const std::string& path) { return career_.Save(path); }

void ProfilePlayerFileLinks::ReadCareer(const std::string& path) { career_.Load(path); }
