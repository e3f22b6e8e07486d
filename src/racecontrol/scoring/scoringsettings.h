#pragma once
// ScoringSettings: the rule keys the steward reads at Init or Restart, with
// the defaults of a mod that does not name them.
#include <cstdint>
#include <string>

struct ScoringSettings {
  static constexpr float kKphToMps = 1.0f / 3.6f;

  std::int32_t parcFerme = 0;         // 0..2
  std::int32_t blueFlags = 3;         // 0..6
  bool freezeOrder = false;
  bool closePits = false;
  std::int32_t pitsClosedLaps = 0;    // the key less 1, at least 0
  float garageDepth = 0.0f;
  std::int32_t formationAndStart = 0;  // 0..2
  // Start location of start types 0, 1 and 2.
  std::int32_t startLocations[3] = {0, 0, 0};
  float formationSpeed = 80.0f * kKphToMps;  // m/s
  float pitSpeedLimit = 80.0f * kKphToMps;   // m/s
  std::string raceDay = "Wednesday";        // at most 11 characters
  float startTimeOfDay = 32400.0f;           // seconds after midnight
  std::int32_t sessionLaps = -1;             // the session's "Laps"; -1 none
  std::int32_t modRaceLaps = -1;             // the session's "Laps", else "RaceLaps"; -1 none
  float modRaceMinutes = 120.0f;
  float sessionMinutes = -1.0f;              // the session's "Duration"; -1 none
  bool privateQualifying = false;
  std::int32_t minimumYellowLaps = 2;
  std::int32_t randomYellowLaps = 1;
  std::int32_t leadYellowLaps = 2;
  std::int32_t doubleFileRestarts = 0;
  std::int32_t luckyDog = 0;  // bit 0 ovals, bit 1 road courses
  std::int32_t luckyDogLapsLeft = 10;
  bool localYellows = true;
  float wallRidingContinuous = 1.9f;
  float wallRidingCumulative = 2.9f;
  float safetyCarMult = 1.0f;
  float spinSeverity = 0.0f;
  std::int32_t freeSettings = 11;

  // Reads every key. `sessionKeyName` is the session's key name ("Race2",
  // "Practice1", ...); `racePitSpeed` picks "RacePitKPH" over
  // "NormalPitKPH"; `roadCourse` picks the road keys over the oval ones.
  void Read(const char* sessionKeyName, bool racePitSpeed, bool roadCourse);
};
