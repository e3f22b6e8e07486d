#pragma once
// What the program entry, the shell and the life cycle ask of the player file.
#include <cstdint>

#include "app/gamemodule.h"

class PlayerFileService : public GameModule {
 public:
  PlayerFileService() : GameModule("PlayerFile") {}
  using GameModule::GameModule;
  virtual void ParseCommandLine(const char* /*text*/) {}
  // Frame sleep in milliseconds while the window is active / inactive
  // (negative: no sleep; 0: give the rest of the time slice away).
  virtual int ActiveSleepTime() const { return -1; }
  virtual int InactiveSleepTime() const { return 25; }
  // noPlayer: non-zero means the local player sits this session out.
  virtual std::int32_t GetNoPlayer() const { return 0; }
  virtual void SetNoPlayer(std::int32_t /*value*/) {}
  // "Settings Type": the game mode whose settings are current (2 quick race).
  virtual std::int32_t GetSettingsType() const { return 0; }
  virtual void SetSettingsType(std::int32_t /*type*/) {}
  // The current settings' "Race Length" (fraction of the full distance).
  virtual void SetCurrentRaceLength(float /*length*/) {}
  // "Music Volume", 0 to 1.
  virtual float GetMusicVolume() const { return 0.0f; }
  // The mod, season and vehicle the profile set aside while another mod's
  // session ran (online, or a played replay) are loaded again.
  virtual void ApplyPendingMod() {}

  // Sessions.
  // The current settings' session switches; the defaults are a new profile's.
  struct SessionSwitches {
    bool runPractice[4] = {true, false, false, false};  // "Run Practice1" .. "Run Practice4"
    std::int32_t qualifyingSessions = 1;                // "Num Qual Sessions"
    bool runWarmup = false;                             // "Run Warmup"
    std::int32_t raceSessions = 1;                      // "Num Race Sessions"
  };
  virtual SessionSwitches GetSessionSwitches() const { return {}; }
  // "Recon Timer": the formation lap is announced on the message console.
  virtual bool ReconTimerShown() const { return true; }
  // Books the finishing session into the career and the season standings.
  virtual void RecordSessionResult() {}
  // The session lengths of the current season race.
  virtual void LoadRaceLengths() {}
  // The career's statistics of the track at a session end.
  virtual void UpdateCareerTrackStats() {}
  // Creates a new profile of that name and makes it the current one: 0, or
  // -1 when it cannot be made.
  virtual int CreateProfile(const char* /*name*/) { return -1; }
  // The program's exit status as far as the profile goes: non-zero once the
  // player file could not be saved (the standard error was told).
  virtual int ExitStatus() const { return 0; }
};
