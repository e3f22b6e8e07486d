// The Steward's readings at Init (lights, timing lines, track segments, the
// first session, the track's keys) and at Restart (the session's keys and
// start type).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "foundation/options/intoption.h"
#include "foundation/text/textutil.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/scoring/tracksegments.h"
#include "racecontrol/steward.h"
#include "vehicle/links/trackpathlink.h"

namespace {

// Ties a named track instance to the number stored on it as user data, and to the trace text used
// when the track lacks it.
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

// Matched against the whole text, so each type is listed both with and without "oval".
constexpr const char* kOvalTrackTypes[] = {"superspeedway", "superspeedway oval", "speedway",
                                           "speedway oval", "short track",        "short track oval"};

PlayerFileItems& Settings() { return Linked<PlayerFileItems>(); }

std::int32_t CurrentMode(const ModeFamily<IntOption>& family) { return family[kModeCurrent].value; }

// Net states 1 and 2 count as hosting; ReadRestartKeys treats 0 as offline.
bool IsHosting(int netState) { return netState == 1 || netState == 2; }

// A nonzero return empties the text, so callers see an absent key and an empty one alike.
std::string SeasonRaceText(const char* key) {
  std::string text;
  if (GetSeasonRaceString(text, 64, key, nullptr) != 0) text.clear();
  return text;
}

// The lap distance of the path's waypoint nearest to a track instance; 0
// without the instance, its position or a path.
float LapDistanceOf(SceneInstance* instance) {
  float xyz[3] = {};
  if (instance == nullptr || !Linked<SceneEngineService>().FirstMeshPosition(instance, xyz)) return 0.0f;
  TrackPath& path = Linked<TrackPath>();
  // Only the waypoint's own pathDistance is returned, so the result is as coarse as the waypoint
  // spacing.
  const TrackWaypoint* nearest = path.Waypoint(path.FindNearestWaypoint(Vector3{xyz[0], xyz[1], xyz[2]}, -1));
  return nearest != nullptr ? nearest->pathDistance : 0.0f;
}

bool IsYes(const char* text) { return StrIEqual(text, "yes") || StrIEqual(text, "true") || StrIEqual(text, "1"); }

}  // namespace

// The pit-out light must be attached before its lap distance is measured, because LapDistanceOf
// reads the instance that Attach found. Without one the distance is 0.
void Steward::AttachLights() {
  startLight.Attach("STARTLIGHT", "STARTGLOW");
  pitInLight.Attach("PITLIGHTIN", "PITGLOWIN");
  pitOutLight.Attach("PITLIGHTOUT", "PITGLOWOUT");
  FindCautionLights();
  pitOutLightDistance = LapDistanceOf(pitOutLight.light);
}

// Segment i ends at (i + 1) / count of the lap, the last one exactly at its
// end; a lap length that is no length at all gives one segment ending at 0.
void Steward::DivideTrack(float trackLength) {
  // The finite test also rejects NaN and infinity, which would otherwise spread into every segment
  // end.
  const bool usable = std::isfinite(trackLength) && trackLength > 0.0f;
  const std::int32_t count = TrackSegmentCount(trackLength);
  // Filling with the full length first makes the last end exact; the loop stops one short so that
  // rounding never touches it. Were the count 4 on a 4000 m lap, the ends would be 1000, 2000,
  // 3000 and 4000.
  segmentEnds.assign(static_cast<std::size_t>(count), usable ? trackLength : 0.0f);
  for (std::int32_t i = 0; i + 1 < count; ++i)
    segmentEnds[static_cast<std::size_t>(i)] = static_cast<float>(i + 1) * trackLength / static_cast<float>(count);
  // Kept as a factor so that a lap distance becomes a segment position by one multiplication: 4
  // segments on 4000 m give 0.001, and 2500 m falls at 2.5. An unusable length gives 0 rather than
  // a division by it.
  segmentsPerMetre = usable ? static_cast<float>(count) / trackLength : 0.0f;
}

void Steward::TagTimingLines() {
  SceneEngineService& scene = Linked<SceneEngineService>();
  for (const TimingLine& line : kTimingLines) {
    SceneInstance* instance = scene.FindTrackInstance(line.instance);
    if (instance == nullptr) {
      TRACE(1, "%s", line.missing);
      // A missing line is only traced; the remaining lines still get their tags.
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
    // A host opens at first practice, while a guest takes the session type the host reports.
    case kModeMultiplayer: {
      NetCommService& net = Linked<NetCommService>();
      game.SetSession(IsHosting(net.GetState()) ? Game::kPractice1 : net.HostSessionType());
      break;
    }
    default:
      break;  // a season and a replay keep their session
  }
}

// Runs before ReadRestartKeys, which passes the roadCourse found here on to the scoring keys.
void Steward::ReadTrackKeys() {
  DivideTrack(Linked<AIDatabaseService>().TrackLength());
  TagTimingLines();
  ChooseFirstSession();
  PlayerFileItems& settings = Settings();
  const std::int32_t parcFermeSetting = CurrentMode(settings.parcFerme);
  // Setting 3 leaves the choice to the scoring key. Its value is clamped to 0..2, so the "ask the
  // key" value 3 can never end up in parcFerme from there.
  parcFerme = parcFermeSetting == 3 ? std::clamp(ScoringInt("ParcFerme", 0), 0, 2) : parcFermeSetting;
  const std::int32_t blueFlagSetting = CurrentMode(settings.blueFlags);
  // The same scheme with 7 as the deferring value: an absent key gives 3, and a key of 9 is held
  // to 6.
  blueFlags = blueFlagSetting == 7 ? std::clamp(ScoringInt("BlueFlags", 3), 0, 6) : blueFlagSetting;

  aiRaceTimeMid = static_cast<float>(std::atof(SeasonRaceText("AIRaceTimeMid").c_str()));
  const std::string trackType = SeasonRaceText("TrackType");
  // A road course is whatever is not a listed oval, so a race without a TrackType counts as one.
  roadCourse = std::none_of(std::begin(kOvalTrackTypes), std::end(kOvalTrackTypes),
                            [&trackType](const char* oval) { return StrIEqual(trackType.c_str(), oval); });
  const std::string headlights = SeasonRaceText("HeadlightsRequired");
  // Only an explicit no turns the requirement off; an absent or unknown text leaves headlights
  // required.
  headlightsRequired = !(StrIEqual(headlights.c_str(), "no") || StrIEqual(headlights.c_str(), "false") ||
                         headlights == "0");
  const DataNode* lights = FindNamedNode("NumStartingLights");
  // The key counts one more than is stored: 6 gives 5, 1 gives 0, and 0 would give -1 but is
  // clamped to 0. Without the key the count is 4.
  lightCount = std::clamp(lights != nullptr ? ParseOptionInteger(lights->value.Text()) - 1 : 4, 0, 5);
  const DataNode* pitOrder = FindNamedNode("PitOrderByQualifying");
  // Here the default is the other way round from the headlights: only an explicit yes turns it on.
  pitOrderByQualifying = pitOrder != nullptr && IsYes(pitOrder->value.Text());
  freezeOrder = ScoringInt("FreezeOrder", 0) != 0;
}

void Steward::ReadRestartKeys() {
  PlayerFileItems& settings = Settings();
  const std::int32_t type = game.sessionType;
  // Bit 0 of the network role marks the machine that may force a fast rolling start below.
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
  // Drawn anew at each restart: 50 plus a random share of another 50.
  greenCheckMargin = 50.0f + 50.0f * randomSource.NextUnit();
  yellowState = 0;
  yellowLaps = 5;
  requestedYellowLaps = 0;
  lineOrderCheckTime = -10.0f;

  // The session's keys.
  const bool racePitSpeed = type == Game::kTestDay || type == Game::kWarmup || type >= Game::kRace1;
  // Must come before the copies below, which take their values from what this call has read.
  scoring.Read(SessionName(type, false), racePitSpeed, roadCourse);
  localYellows = scoring.localYellows;
  ResetCaution();
  closePits = scoring.closePits;
  pitsClosedLaps = scoring.pitsClosedLaps;
  garageDepth = scoring.garageDepth;
  formationSpeed = scoring.formationSpeed;
  pitSpeedLimit = scoring.pitSpeedLimit;
  raceDayName = scoring.raceDay;
  startTimeOfDay = scoring.startTimeOfDay;

  // The start type, as the player, the track and the forcing bits want it.
  startType = static_cast<std::uint32_t>(std::clamp(CurrentMode(settings.formationLap), 0, 4));
  // The forcing bits act only when the player leaves the start to the track; an explicit choice
  // stands as it is.
  if (startType == kTrackDefaultStart) {
    startType = static_cast<std::uint32_t>(scoring.formationAndStart);
    const std::int32_t force = settings.forceFormation.value;
    // Bit 1 adds a formation lap to a standing start and bit 2 removes it, both offline only. The
    // else chain applies one change at most: with both bits set, a standing start gains the lap
    // and does not lose it again.
    if (startType == kStandingStart && !online && (force & 1) != 0) {
      startType = kFormationAndStanding;
    } else if (startType == kFormationAndStanding && !online && (force & 2) != 0) {
      startType = kStandingStart;
    } else if (startType == kRollingStart && authority && (force & 8) != 0) {
      startType = kFastRollingStart;
    }
  }
  // A fast rolling start is kept as a rolling start plus a flag. This has to happen before the
  // start location is looked up, so that both kinds share the rolling entry.
  if (startType == kFastRollingStart) {
    startType = kRollingStart;
    fastRollingStart = true;
  }
  startLocation = scoring.startLocations[startType];

  privateQualifying = false;
  if (type >= Game::kQualify1 && type <= Game::kQualify4) {
    const std::int32_t setting = CurrentMode(settings.privateQualifying);
    // Setting 2 defers to the session's key, 1 means private, and anything else means open.
    // Sessions outside qualifying keep the false set above.
    privateQualifying = setting == 2 ? scoring.privateQualifying : setting == 1;
  }
}
