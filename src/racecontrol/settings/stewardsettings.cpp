// The Steward's readings at Init (lights, timing lines, track segments, the
// first session, the track's keys) and at Restart (the session's keys and
// start type).
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/settings/stewardkeys.h"
#include "racecontrol/steward.h"

namespace {

struct TimingLine {
  const char* instance;
  std::int32_t tag;
  const char* missing;
};

constexpr TimingLine kTimingLines[] = {
    {"XPITIN", -11, "No pit-in poly found"},     {"XPITOUT", -25, "No pit-out poly found"},
    {"XFINISH", 0, "No finish poly found"},      {"XSECTOR1", 1, "No sector 1 poly found"},
    {"XSECTOR2", 2, "No sector 2 poly found"},
};

constexpr const char* kOvalTrackTypes[] = {"superspeedway", "superspeedway oval", "speedway",
                                           "speedway oval", "short track",        "short track oval"};

constexpr float kMetresPerSegment = 200.0f;
// More segments than this would not help any judgement and only cost memory.
constexpr std::int32_t kMaxSegments = 5000;
constexpr std::size_t kMaxDayName = 11;

PlayerFileItems& Settings() { return Linked<PlayerFileItems>(); }

std::int32_t CurrentMode(const ModeFamily<IntOption>& family) { return family[kModeCurrent].value; }

bool IsHosting(int netState) { return netState == 1 || netState == 2; }

std::string SeasonRaceText(const char* key) {
  std::string text;
  if (GetSeasonRaceString(text, 64, key, nullptr) != 0) text.clear();
  return text;
}

}  // namespace

void Steward::AttachLights() {
  startLight.Attach("STARTLIGHT", "STARTGLOW");
  pitInLight.Attach("PITLIGHTIN", "PITGLOWIN");
  pitOutLight.Attach("PITLIGHTOUT", "PITGLOWOUT");
  FindCautionLights();
  // The pit-out light's place on the lap comes with the AI path queries.
  pitOutLightDistance = 0.0f;
}

// One segment per 200 m of lap; a lap length that is no length at all gives
// one segment.
void Steward::DivideTrack(float trackLength) {
  const bool usable = std::isfinite(trackLength) && trackLength > 0.0f;
  std::int32_t count = 1;
  if (usable) count = static_cast<std::int32_t>(std::min(trackLength / kMetresPerSegment + 1.0f, float(kMaxSegments)));
  segmentEnds.assign(static_cast<std::size_t>(count), usable ? trackLength : 0.0f);
  for (std::int32_t i = 0; i + 1 < count; ++i)
    segmentEnds[static_cast<std::size_t>(i)] = static_cast<float>(i + 1) * trackLength / static_cast<float>(count);
  segmentsPerMetre = usable ? static_cast<float>(count) / trackLength : 0.0f;
}

void Steward::TagTimingLines() {
  SceneEngineService& scene = Linked<SceneEngineService>();
  for (const TimingLine& line : kTimingLines) {
    SceneInstance* instance = scene.FindTrackInstance(line.instance);
    if (instance == nullptr) {
      TRACE(1, "%s", line.missing);
      continue;
    }
    scene.SetInstanceUserData(instance, line.tag);
  }
}

void Steward::ChooseFirstSession() {
  switch (Settings().settingsType.value) {
    case kModePractice:
      game.SetSession(Game::kTestDay);
      break;
    case kModeQuickRace:
      game.SetSession(Game::kRace1);
      break;
    case kModeGrandPrix:
      game.SetSession(Game::kPractice1);
      break;
    case kModeMultiplayer: {
      NetCommService& net = Linked<NetCommService>();
      game.SetSession(IsHosting(net.GetState()) ? Game::kPractice1 : net.HostSessionType());
      break;
    }
    default:
      break;  // a season and a replay keep their session
  }
}

void Steward::ReadTrackKeys() {
  DivideTrack(Linked<AIDatabaseService>().TrackLength());
  TagTimingLines();
  ChooseFirstSession();
  PlayerFileItems& settings = Settings();
  const std::int32_t parcFermeSetting = CurrentMode(settings.parcFerme);
  parcFerme = parcFermeSetting == 3 ? std::clamp(ScoringInt("ParcFerme", 0), 0, 2) : parcFermeSetting;
  const std::int32_t blueFlagSetting = CurrentMode(settings.blueFlags);
  blueFlags = blueFlagSetting == 7 ? std::clamp(ScoringInt("BlueFlags", 3), 0, 6) : blueFlagSetting;

  const std::string trackType = SeasonRaceText("TrackType");
  roadCourse = std::none_of(std::begin(kOvalTrackTypes), std::end(kOvalTrackTypes),
                            [&trackType](const char* oval) { return strcasecmp(trackType.c_str(), oval) == 0; });
  const std::string headlights = SeasonRaceText("HeadlightsRequired");
  headlightsRequired = !(strcasecmp(headlights.c_str(), "no") == 0 || strcasecmp(headlights.c_str(), "false") == 0 ||
                         headlights == "0");
  const std::optional<int> lights = KeyInt(FindNamedNode("NumStartingLights"));
  lightCount = std::clamp(lights.has_value() ? *lights - 1 : 4, 0, 5);
  pitOrderByQualifying = KeyIsYes(FindNamedNode("PitOrderByQualifying"));
  freezeOrder = ScoringInt("FreezeOrder", 0) != 0;
}

void Steward::ReadRestartKeys() {
  PlayerFileItems& settings = Settings();
  const std::int32_t type = game.sessionType;
  const bool authority = (game.networkRole & 1) != 0;
  const bool online = Linked<NetCommService>().GetState() != 0;

  // The session's lights and flags.
  wearScale = 1.0f;
  timeScale = 1.0f;
  startLight.SetState(0);
  pitInLight.SetState(1);
  pitOutLight.SetState(kPitClosed);
  pitExitTraffic = false;
  lightsStartTime = kNotSet;
  settleTimer = 0.0f;
  fastRollingStart = false;
  skipRequested = false;
  cinematicEnded = false;
  skipTime = kNotSet;
  greenCheckMargin = 50.0f + 50.0f * randomSource.NextUnit();
  yellowState = 0;
  yellowLaps = 5;
  requestedYellowLaps = 0;
  localYellows = ScoringInt(roadCourse ? "LocalYellowsRoad" : "LocalYellowsOval", 1) != 0;
  lineOrderCheckTime = -10.0f;

  // The session's keys.
  const std::string keyName = SessionName(type, false);
  const bool racePitSpeed = type == Game::kTestDay || type == Game::kWarmup || type >= Game::kRace1;
  pitSpeedLimit = 22.222221f;
  formationSpeed = 22.222221f;
  garageDepth = 0.0f;
  raceDayName = "Wednesday";
  startTimeOfDay = 32400.0f;
  closePits = ScoringInt("ClosePits", 0) != 0;
  pitsClosedLaps = std::max(ScoringInt("PitsClosedLaps", 1) - 1, 0);
  garageDepth = ScoringFloat("GarageDepth", 0.0f);

  // The start type, as the player, the track and the forcing bits want it.
  startType = static_cast<std::uint32_t>(std::clamp(CurrentMode(settings.formationLap), 0, 4));
  if (startType == kTrackDefaultStart) {
    const int trackDefault = ScoringInt("FormationAndStart", 0);
    startType = (trackDefault >= 0 && trackDefault <= 2) ? static_cast<std::uint32_t>(trackDefault) : kStandingStart;
    const std::int32_t force = settings.forceFormation.value;
    if (startType == kStandingStart && !online && (force & 1) != 0) {
      startType = kFormationAndStanding;
    } else if (startType == kFormationAndStanding && !online && (force & 2) != 0) {
      startType = kStandingStart;
    } else if (startType == kRollingStart && authority && (force & 8) != 0) {
      startType = kFastRollingStart;
    }
  }
  if (startType == kFastRollingStart) {
    startType = kRollingStart;
    fastRollingStart = true;
  }
  constexpr const char* kStartLocationKeys[] = {"StandingStartLoc", "FormationStandingStartloc", "RollingStartLoc"};
  startLocation = ScoringInt(kStartLocationKeys[startType], 0);

  formationSpeed = ScoringFloat("FormationSpeedKPH", 80.0f) / 3.6f;
  pitSpeedLimit = ScoringFloat(racePitSpeed ? "RacePitKPH" : "NormalPitKPH", 80.0f) / 3.6f;
  if (const std::optional<std::string> day = ScoringText((keyName + "Day").c_str()))
    raceDayName = day->substr(0, kMaxDayName);
  if (const std::optional<std::string> start = ScoringText((keyName + "Start").c_str())) {
    int hours = 0;
    int minutes = 0;
    float seconds = 0.0f;
    if (std::sscanf(start->c_str(), "%d:%d:%f", &hours, &minutes, &seconds) >= 2 && std::isfinite(seconds))
      startTimeOfDay = static_cast<float>(hours) * 3600.0f + static_cast<float>(minutes) * 60.0f + seconds;
  }

  privateQualifying = false;
  if (type >= Game::kQualify1 && type <= Game::kQualify4) {
    const std::int32_t setting = CurrentMode(settings.privateQualifying);
    privateQualifying = setting == 2 ? KeyIsYes(ScoringKey("PrivateQualifying")) : setting == 1;
  }
}
