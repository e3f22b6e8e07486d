/*
 * Fills the whole set of rule values in one pass, each key with its own fallback, so a mod may
 * name as few as it likes. Some codes are forced into their range, speeds go from km/h to m/s, and
 * the three arguments choose between paired keys or form the session's own key names. The
 * session's lap count has to be read before the race laps, which take it over when it is set.
 */
#include "racecontrol/scoring/scoringsettings.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "racecontrol/scoring/scoringsetting.h"

namespace {

constexpr std::size_t kMaxDayName = 11;

std::string Key(const char* sessionKeyName, const char* suffix) { return std::string(sessionKeyName) + suffix; }

// "%d:%d:%f" (hours, minutes, seconds) in seconds after midnight; `absent`
// unless at least hours and minutes read.
float StartTimeOfDay(const std::string& text, float absent) {
  int hours = 0;
  int minutes = 0;
  float seconds = 0.0f;
  // Seconds are optional: "14:30" reads two numbers and gives 52200, while "14" reads one and
  // gives `absent`.
  if (std::sscanf(text.c_str(), "%d:%d:%f", &hours, &minutes, &seconds) < 2) return absent;
  return static_cast<float>(hours) * 3600.0f + static_cast<float>(minutes) * 60.0f + seconds;
}

}  // namespace

void ScoringSettings::Read(const char* sessionKeyName, bool racePitSpeed, bool roadCourse) {
  parcFerme = std::clamp(ScoringInt("ParcFerme", 0), 0, 2);
  blueFlags = std::clamp(ScoringInt("BlueFlags", 3), 0, 6);
  freezeOrder = ScoringInt("FreezeOrder", 0) != 0;
  closePits = ScoringInt("ClosePits", 0) != 0;
  // The key counts from 1: 3 is stored as 2, and 1, 0 or less as 0.
  pitsClosedLaps = std::max(ScoringInt("PitsClosedLaps", 1) - 1, 0);
  garageDepth = ScoringFloat("GarageDepth", 0.0f);
  formationAndStart = ScoringInt("FormationAndStart", 0);
  // A value outside the range falls back to 0 instead of the nearest end, so 3 becomes 0 here but
  // 2 for "ParcFerme".
  if (formationAndStart < 0 || formationAndStart > 2) formationAndStart = 0;
  startLocations[0] = ScoringInt("StandingStartLoc", 0);
  startLocations[1] = ScoringInt("FormationStandingStartloc", 0);
  startLocations[2] = ScoringInt("RollingStartLoc", 0);
  formationSpeed = ScoringFloat("FormationSpeedKPH", 80.0f) * kKphToMps;
  pitSpeedLimit = ScoringFloat(racePitSpeed ? "RacePitKPH" : "NormalPitKPH", 80.0f) * kKphToMps;
  // The temporary string from Key lives until the full expression ends, so the pointer stays valid
  // during the lookup.
  raceDay = ScoringText(Key(sessionKeyName, "Day").c_str(), "Wednesday").substr(0, kMaxDayName);
  startTimeOfDay = StartTimeOfDay(ScoringText(Key(sessionKeyName, "Start").c_str(), ""), 32400.0f);
  sessionLaps = ScoringInt(Key(sessionKeyName, "Laps").c_str(), -1);
  // Only -1 counts as unset, so a session "Laps" of 0 still wins over "RaceLaps".
  modRaceLaps = sessionLaps != -1 ? sessionLaps : ScoringInt("RaceLaps", -1);
  modRaceMinutes = ScoringFloat("RaceTimeScaled", ScoringFloat("RaceTime", 120.0f));
  sessionMinutes = ScoringFloat(Key(sessionKeyName, "Duration").c_str(), -1.0f);
  privateQualifying = ScoringWord("PrivateQualifying", false);
  minimumYellowLaps = ScoringInt("MinimumYellowLaps", 2);
  randomYellowLaps = ScoringInt("RandomYellowLaps", 1);
  leadYellowLaps = ScoringInt("LeadYellowLaps", 2);
  doubleFileRestarts = ScoringInt("DoubleFileRestarts", 0);
  luckyDog = ScoringInt("LuckyDog", 0);
  luckyDogLapsLeft = ScoringInt("LuckyDogLapsLeft", 10);
  localYellows = ScoringInt(roadCourse ? "LocalYellowsRoad" : "LocalYellowsOval", 1) != 0;
  wallRidingContinuous = ScoringFloat("WallRidingContinuous", 1.9f);
  wallRidingCumulative = ScoringFloat("WallRidingCumulative", 2.9f);
  safetyCarMult = ScoringFloat(roadCourse ? "SafetyCarRoadMult" : "SafetyCarOvalMult", 1.0f);
  spinSeverity = ScoringFloat(roadCourse ? "SpinRoadSeverity" : "SpinOvalSeverity", 0.0f);
  freeSettings = GetFreeSettings();
}
