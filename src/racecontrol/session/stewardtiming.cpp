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
#include "racecontrol/settings/stewardkeys.h"
#include "racecontrol/steward.h"

namespace {

constexpr float kTimedSessionStart = 30.0f;
constexpr float kWalkthroughLength = 300.0f;
constexpr float kQualify3LongLength = 1700.0f;

std::int32_t CurrentMode(const ModeFamily<IntOption>& family) { return family[kModeCurrent].value; }

std::optional<int> SessionKeyInt(std::int32_t type, const char* suffix) {
  return KeyInt(ScoringKey((std::string(SessionName(type, false)) + suffix).c_str()));
}

// How much a shortened race scales consumption and wear: the mean of the lap
// ratio and the time ratio, each left out when its figures do not make one.
float ShortRaceWearScale(std::optional<int> modLaps, float modMinutes, std::int32_t raceLaps, float raceTimeLimit) {
  std::optional<float> byLaps;
  std::optional<float> byTime;
  if (modLaps.has_value() && raceLaps != 0 && modMinutes > 0.0f && raceLaps + 1 > 0)
    byLaps = (static_cast<float>(*modLaps) / modMinutes * 120.0f + 1.0f) / static_cast<float>(raceLaps + 1);
  if (raceTimeLimit > 0.0f && raceTimeLimit + 150.0f > 0.0f) byTime = 7350.0f / (raceTimeLimit + 150.0f);
  if (byLaps && byTime) return (*byLaps + *byTime) * 0.5f;
  return byLaps.value_or(byTime.value_or(1.0f));
}

float DefaultSessionLength(std::int32_t type) {
  if (type == Game::kWarmup) return 1800.0f;
  if (type == 3 || type == Game::kPractice4) return 2700.0f;
  return 3600.0f;
}

}  // namespace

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
    if (scale != -1) timeScale = static_cast<float>(scale);
    EnterPhase(kGreenFlag);
  } else if (type >= Game::kRace1 && type <= Game::kRace4) {
    SetRaceTiming();
  } else if (type >= Game::kPractice1 && type <= Game::kWarmup) {
    SetTimedSessionTiming();
  }
}

void Steward::SetRaceTiming() {
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  const std::int32_t type = game.sessionType;
  cinematic.Reset();
  cinematic.LoadForTrack("PreRacePresentation");
  SetTimeOfDay(CurrentMode(settings.raceStartingTime));

  std::optional<int> modLaps = SessionKeyInt(type, "Laps");
  if (!modLaps) modLaps = KeyInt(ScoringKey("RaceLaps"));
  float modMinutes = ScoringFloat("RaceTime", 120.0f);
  if (const std::optional<float> scaled = KeyFloat(ScoringKey("RaceTimeScaled"))) modMinutes = *scaled;

  const std::int32_t raceLaps = CurrentMode(settings.raceLaps);
  raceLapLimit = raceLaps == 0 ? kNoLapLimit : raceLaps;
  raceTimeLimit = static_cast<float>(CurrentMode(settings.raceTime)) * 60.0f;
  wearScale = ShortRaceWearScale(modLaps, modMinutes, raceLaps, raceTimeLimit);
  const std::int32_t scale = CurrentMode(settings.raceTimeScale);
  timeScale = scale != -1 ? static_cast<float>(scale) : wearScale;
  if (raceTimeLimit <= 0.0f) raceTimeLimit = kNoTimeLimit;
  if (type == 12) raceTimeLimit = 540.0f;

  const bool online = Linked<NetCommService>().GetState() != 0;
  if (CurrentMode(settings.reconnaissance) > 0) {
    phaseStartTime = kTimedSessionStart;
    greenTime = kTimedSessionStart;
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
  UpdateLineOrder();
}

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
  if (const std::optional<int> minutes = SessionKeyInt(type, "Duration")) length = static_cast<float>(*minutes) * 60.0f;
  if (const std::optional<int> laps = SessionKeyInt(type, "Laps")) raceLapLimit = *laps;

  if (settings.settingsType.value == kModeMultiplayer) {
    const NetCommService::SessionLengths host = Linked<NetCommService>().HostSessionLengths();
    std::int32_t minutes = 0;
    if (type == Game::kPractice1) minutes = host.practiceMinutes;
    if (qualifying) {
      minutes = host.qualifyingMinutes;
      if (host.qualifyingLaps != 0) raceLapLimit = host.qualifyingLaps;
    }
    if (type == Game::kWarmup) minutes = host.warmupMinutes;
    if (minutes != 0) length = static_cast<float>(minutes) * 60.0f;
  }

  if (type == 7) {
    raceLapLimit = 3;
    if (length > kQualify3LongLength) {
      const float track = Linked<AIDatabaseService>().TrackLength();
      const float usable = std::isfinite(track) && track > 0.0f ? track : 0.0f;
      length = std::round(usable * 0.02f) + 20.0f;
    }
  }
  phaseDeadline = phaseStartTime + length;
  EnterPhase(kWaiting);
}
