// The Steward's session timing at Restart: the first phase and its clock
// points, the limits of the session and the time of day, by session type.
#include <cmath>
#include <optional>
#include <string>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/scoring/wearscale.h"
#include "racecontrol/steward.h"

namespace {

constexpr float kTimedSessionStart = 30.0f;
constexpr float kWalkthroughLength = 300.0f;
constexpr float kQualify3LongLength = 1700.0f;

std::int32_t CurrentMode(const ModeFamily<IntOption>& family) { return family[kModeCurrent].value; }

// The session's own lap limit: its key name followed by "Laps".
std::optional<std::int32_t> SessionLapLimit(std::int32_t type) {
  // An absent key is told apart from a key set to 0: only the absent one leaves the caller's limit
  // alone.
  const std::string key = std::string(SessionName(type, false)) + "Laps";
  if (GetScoringSetting(key.c_str()) == nullptr) return std::nullopt;
  return ScoringInt(key.c_str(), 0);
}

// The length when neither the scoring nor a multiplayer host gives one: 30, 45 or 60 minutes.
float DefaultSessionLength(std::int32_t type) {
  if (type == Game::kWarmup) return 1800.0f;
  if (type == 3 || type == Game::kPractice4) return 2700.0f;
  return 3600.0f;
}

}  // namespace

// Chooses the first phase and clock points by session type. Test day starts at once under green
// with no deadline; the others set their points in their own methods and wait for SessionFlow to
// pass them.
void Steward::SetSessionTiming() {
  const std::int32_t type = game.sessionType;
  if (type == Game::kTestDay) {
    PlayerFileItems& settings = Linked<PlayerFileItems>();
    phaseStartTime = 0.0f;
    greenTime = 0.0f;
    raceLapLimit = kNoLapLimit;
    phaseDeadline = kNotSet;
    pitOutLight.SetState(kPitOpen);
    SetTimeOfDay(CurrentMode(settings.raceStartingTime));
    const std::int32_t scale = CurrentMode(settings.raceTimeScale);
    // A setting of -1 keeps the time scale as it is here, whereas a race then uses its wear scale.
    if (scale != -1) timeScale = static_cast<float>(scale);
    EnterPhase(kGreenFlag);
  } else if (type >= Game::kRace1 && type <= Game::kRace4) {
    SetRaceTiming();
  } else if (type >= Game::kPractice1 && type <= Game::kWarmup) {
    SetTimedSessionTiming();
  }
}

// Sets the limits first, then the first phase, where reconnaissance goes before the walkthrough
// and that before the plain start. The later phases are reached from RaceFlow or the authority's
// messages.
void Steward::SetRaceTiming() {
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  const std::int32_t type = game.sessionType;
  cinematic.Reset();
  cinematic.LoadForTrack("PreRacePresentation");
  SetTimeOfDay(CurrentMode(settings.raceStartingTime));

  const std::int32_t raceLaps = CurrentMode(settings.raceLaps);
  raceLapLimit = raceLaps == 0 ? kNoLapLimit : raceLaps;
  raceTimeLimit = static_cast<float>(CurrentMode(settings.raceTime)) * 60.0f;
  // Must come before the time limit is replaced below: it takes the plain settings, where 0 laps
  // or 0 s means none set, not the no-limit markers.
  wearScale = WearScale(scoring.modRaceLaps, scoring.modRaceMinutes, raceLaps, raceTimeLimit);
  const std::int32_t scale = CurrentMode(settings.raceTimeScale);
  timeScale = scale != -1 ? static_cast<float>(scale) : wearScale;
  if (raceTimeLimit <= 0.0f) raceTimeLimit = kNoTimeLimit;
  // Comes last, so it overrides the setting and the no-limit marker, while the wear scale keeps
  // the time from the settings.
  if (type == 12) raceTimeLimit = 540.0f;

  const bool online = Linked<NetCommService>().GetState() != 0;
  if (CurrentMode(settings.reconnaissance) > 0) {
    phaseStartTime = kTimedSessionStart;
    greenTime = kTimedSessionStart;
    // Both pit times make up the phase: 600 s open and 300 s closed give 30 + 900 = 930.
    // ReconnaissanceFlow finds the closing time between them.
    phaseDeadline = kTimedSessionStart + static_cast<float>(settings.reconPitOpen.value + settings.reconPitClosed.value);
    pitOutLight.SetState(kPitClosed);
    CreateGridFigures();
    EnterPhase(kWaiting);
  } else if (CurrentMode(settings.gridWalkthrough) != 0) {
    phaseStartTime = 0.0f;
    greenTime = 0.0f;
    phaseDeadline = kWalkthroughLength;
    pitOutLight.SetState(kPitClosed);
    CreateGridFigures();
    EnterPhase(kGridWalkthrough);
  } else if (startType != kStandingStart) {
    // The longer online wait is the one RaceFlow counts down on screen. All three times are the
    // same, as no race length can be added before the green is known.
    const float start = online ? 35.0f : 5.0f;
    phaseStartTime = start;
    greenTime = start;
    phaseDeadline = start;
    pitOutLight.SetState(kPitClosed);
    EnterPhase(kWaiting);
  } else {
    // The authority sends the start times.
    pitOutLight.SetState(kPitClosed);
    AwaitStartTimes();
  }
  SetUpGrid();
}

// The length is settled in steps, each overriding the one before: the type's default, the
// scoring's minutes, the host's minutes, and last the special case of type 7. The lap limit goes
// the same way.
void Steward::SetTimedSessionTiming() {
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  const std::int32_t type = game.sessionType;
  const bool qualifying = type >= Game::kQualify1 && type <= Game::kQualify4;
  phaseStartTime = kTimedSessionStart;
  greenTime = kTimedSessionStart;
  pitOutLight.SetState(kPitClosed);
  raceLapLimit = kNoLapLimit;
  float length = DefaultSessionLength(type);
  if (type == Game::kPractice1) SetTimeOfDay(settings.practice1StartingTime.value);
  if (qualifying) SetTimeOfDay(settings.qualifyingStartingTime.value);
  if (type == Game::kWarmup) SetTimeOfDay(settings.warmupStartingTime.value);
  // -1 means the scoring gives no minutes, so the default stands.
  if (scoring.sessionMinutes != -1.0f) length = scoring.sessionMinutes * 60.0f;
  if (const std::optional<std::int32_t> laps = SessionLapLimit(type)) raceLapLimit = *laps;

  if (settings.settingsType.value == kModeMultiplayer) {
    const NetCommService::SessionLengths host = Linked<NetCommService>().HostSessionLengths();
    std::int32_t minutes = 0;
    if (type == Game::kPractice1) minutes = host.practiceMinutes;
    if (qualifying) {
      minutes = host.qualifyingMinutes;
      if (host.qualifyingLaps != 0) raceLapLimit = host.qualifyingLaps;
    }
    if (type == Game::kWarmup) minutes = host.warmupMinutes;
    // A host value of 0 means not given and keeps the length found so far; 15 minutes make 900 s.
    if (minutes != 0) length = static_cast<float>(minutes) * 60.0f;
  }

  if (type == 7) {
    raceLapLimit = 3;
    // Too long a session is cut to a time that grows with the track: 5000 m gives 100 + 20 = 120
    // s. A length of 1700 s or less stays.
    if (length > kQualify3LongLength) {
      const float track = Linked<AIDatabaseService>().TrackLength();
      // A track length that is missing, negative or not finite counts as 0, which leaves 20 s.
      const float usable = std::isfinite(track) && track > 0.0f ? track : 0.0f;
      length = std::round(usable * 0.02f) + 20.0f;
    }
  }
  // The length runs from the start, not from zero: 120 s ends at 150.
  phaseDeadline = phaseStartTime + length;
  EnterPhase(kWaiting);
}
