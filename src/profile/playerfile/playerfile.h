#pragma once
// PlayerFile: the current profile and all its settings: where it lives under
// the configured SaveDir, its player
// file (".PLR") and the companion files kept with it (controller file,
// "Multiplayer.ini", favourite setups, career file).
//
// The settings are the items of PlayerFileItems; code all over the program
// reads their values directly and changes them through the items' Set.
//
// Profiles: a profile called Name lives in SaveDir + "Name\Name.PLR". Names
// come from the keyboard and the command line, so only plain names are taken
// (IsValidProfileName); names that differ only in case are one profile. The
// newest player file is the one loaded at start. When the configuration names
// a "MasterPlayerFile", that file supplies the defaults for player,
// controller and multiplayer settings alike, and a profile saves only the
// values that differ from it.
//
// Saving is safe: the new file is written beside the old one, checked,
// flushed and renamed over it; a failed save keeps the old file.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "app/services/profile.h"
#include "foundation/text/string.h"
#include "profile/playerfile/playerfileitems.h"

class PlayerFile : public PlayerFileService, public PlayerFileItems {
 public:
  // The reserved name that is never saved.
  static constexpr const char* kPlaceholderName = "PlAyErNaMeNeVeRuSeD";
  static constexpr const char* kExtension = ".PLR";
  // Save results.
  static constexpr int kSaveRefused = -1;
  static constexpr int kSaveFailed = -2;
  // The driving aids of GetDrivingAid.
  static constexpr int kAidCount = 14;

  PlayerFile();
  ~PlayerFile() override = default;

  // Life cycle.
  int Enter() override;
  int Setup() override;
  int Restart() override;
  void Post() override;
  // "noPlayer", "+gentelem" and "+profile \"Name\"" anywhere in the text,
  // letters in any case.
  void ParseCommandLine(const char* text) override;
  int ActiveSleepTime() const override { return activeSleepTime.value; }
  int InactiveSleepTime() const override { return inactiveSleepTime.value; }
  std::int32_t GetNoPlayer() const override { return noPlayer; }
  void SetNoPlayer(std::int32_t value) override { noPlayer = value; }
  std::int32_t GetSettingsType() const override { return settingsType.value; }
  void SetSettingsType(std::int32_t type) override { settingsType.Set(type); }
  void SetCurrentRaceLength(float length) override { raceLength[kModeCurrent].Set(length); }
  float GetMusicVolume() const override { return musicVolume.value; }
  SessionSwitches GetSessionSwitches() const override;
  bool ReconTimerShown() const override { return reconTimer.value != 0; }

  // Switches game mode. Modes 1, 3 and 6 start from the QUICK values; the
  // mode is stored as "Settings Type"; except on a network client the mode's copy
  // becomes the current one; then LoadRaceLengths. False for a mode outside
  // 1 to 6 (nothing changes).
  bool SetGameMode(int mode);
  // Every per-mode setting of destination takes source's value.
  void CopyModeSettings(int destination, int source);
  // The CHAMP copies from the career's current season, or from a new
  // season's values when there is none.
  void LoadChampSettings();
  // The CHAMP copies into the current season; false when there is none.
  bool StoreChampSettings();
  // The current race's laps and time by "Race Finish Criteria", from the
  // season race, season, scoring and mod keys "<Session>Laps" and so on.
  void LoadRaceLengths() override;

  // Presets, by the values of "Difficulty", "Basic Rules", "Basic Display"
  // (-1: the stored value) and "Basic Audio".
  void ApplyDifficulty();
  void ApplyBasicRules();
  void ApplyBasicDisplay(int level);
  void ApplyBasicAudio();
  // The defaults of a new profile: controller defaults, the presets and the
  // allowed vehicles of every class.
  void ApplyNewProfileDefaults(bool useDetectedController);

  // The highest level of aid n (0 Traction Control .. 13 Forced Driving
  // View) that the player may use: in multiplayer what the server allows,
  // otherwise the aid's maximum. 0 for an aid outside 0 to 13.
  std::int32_t GetDrivingAid(int aid) const;
  // The vehicle filter of the mode: its "Allowed Vehicles", else the season
  // race's "Vehicle Filter", else the mod's.
  std::string GetVehicleFilter(int mode);
  // Makes the vehicle of that file the player's (see SelectVehicle in the
  // source for the career's part).
  void SelectVehicle(const char* vehicleFileName);
  // The file-name part of "Vehicle File".
  std::string GetVehicleFileName() const;
  // At the end of a session: the career's awards, and the season's record in
  // championship mode.
  void RecordSessionResult() override;
  // At the end of a session: the career's statistics of the track.
  void UpdateCareerTrackStats() override;
  // 0, or -1 when the career file's path cannot be built or it cannot be
  // written.
  int SaveCareer();
  int LoadCareer();

  // Profiles.
  // Chooses a profile and loads it: the one named by "+profile", else the
  // newest player file below SaveDir (never the dedicated server's or the
  // master's). 0 or the load's result; -1 when there is none (noProfileFound).
  int FindAndLoad();
  // Accepts either a profile name (anything not containing SaveDir; -1 if the
  // name is invalid) or a player file path, then calls Load.
  int LoadFrom(const char* pathOrName);
  // Loads `path` and refreshes everything that depends on the settings.
  // -1 if the file will not open.
  int Load();
  // Saves the player file and its companions. Returns 0, kSaveRefused for the
  // placeholder name; kSaveFailed when the player file could not be written
  // completely (the old one stays).
  int Save();
  // 1 once a save of the player file failed, else 0.
  int ExitStatus() const override { return saveFailed_ ? 1 : 0; }
  // Creates the profile's folder and files on this object. -1 for a null or
  // invalid name, a profile that exists already or a failed save.
  int CreateProfile(const char* name) override;
  // The folder of `path`, ending with its separator.
  std::string GetFolder() const;
  // <profile folder>/<mod file stem>.cch; "" without a mod name or profile.
  std::string CareerFilePath() const;
  // profileName = the file name of `path` without a final ".PLR".
  void SetNameFromPath();
  // The network session's name for the local player, else profileName.
  std::string GetDisplayName() const;
  // After multiplayer or a replay: the saved mod, season and vehicle come back.
  void ApplyPendingMod() override;
  // Takes a mod when the profile's mod file is missing and loads it.
  void SelectMod(const std::string& previousMod, const std::string& previousSeason);
  // Notices newly installed mods ("KnownSKMs.ini") and loads one of them.
  void CheckKnownMods();
  // True while "Scene Description" names the track that the last load found
  // missing from the mod. Such a profile is never written back, so the
  // user's edit stays as it was, and no session starts from it.
  bool NamesMissingScene() const;

  // The player file's path (SaveDir, the profile's folder and the file).
  std::string path;
  String profileName;
  // The profile named by "+profile"; empty when none.
  String requestedProfile;
  std::int32_t programChecksum = 0;
  std::int32_t programChecksumBytes = 0;
  // True once a master player file has been applied under this profile, so
  // saving writes only the differences.
  bool masterApplied = false;
  bool noProfileFound = false;
  // The UI sets this at start-up; loading only signs in after that.
  bool uiStarted = false;
  // 1: the local player takes no vehicle.
  std::int32_t noPlayer = 0;
  // The first of the vehicle slots, set by Enter.
  void* slotArray = nullptr;

 private:
  // Reads the master player file and its companions and makes their values
  // the defaults, when the configuration names one other than this profile.
  void ApplyMasterFile();
  // Makes current the track the profile names: the one whose race key is
  // "Scene Description", or, while that is empty, the one of "Scene File".
  void SelectProfileScene();

  // The race key the last load did not find; empty when it found its track.
  std::string missingScene_;
  // A player file that cannot be read in full (see profiledamage.h) is told
  // on the standard error and kept beside itself as "<file>.damaged" (or
  // ".damaged2" and on, whichever is free) before anything is saved over it;
  // when no copy can be made, it is not saved over at all.
  void KeepIfDamaged(const std::string& escaped);
  static constexpr int kDamagedCopies = 99;
  bool keepDamaged_ = false;
  // A save of the player file failed in this run (told once on the standard
  // error).
  bool saveFailed_ = false;
};

// The comment box at the head of every player file.
const char* PlayerFileHeader();
