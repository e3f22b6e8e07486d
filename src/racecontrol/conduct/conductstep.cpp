// VehicleRules: the conduct rules the local player's car is held to on
// every rules step: pit-lane speeding, riding the wall, contacts, wrong way
// and the checks of the lines under caution and on the formation lap. Track
// cuts, blue flags, headlights and contacts have files of their own.
#include <cmath>
#include <initializer_list>

#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/conduct/conductcar.h"
#include "racecontrol/conduct/conductsession.h"
#include "racecontrol/rules/rulessession.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/timing/rulesservices.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kPitSpeedingAllowance = 4.0f;
constexpr float kSeverityScale = 5.0f;
constexpr float kBaseFine = 100.0f;
constexpr float kFinePerSeverity = 50.0f;
constexpr std::int32_t kPenaltySeconds = 10;
constexpr float kWallRidingSpeed = -15.0f;   // m/s along the car's z axis
constexpr float kWallRidingCurvature = 0.0002f;
constexpr float kWrongWayNotice = 10.0f;     // metres
constexpr float kWrongWayLimit = 96.0f;
constexpr std::int32_t kFinishLineScoreIndex = 2;
constexpr std::int32_t kRollingStart = 2;

// A penalty kind from a mod key; -1 (none) outside 0..2.
std::int32_t PenaltyKindSetting(const char* key, std::int32_t absent) {
  const std::int32_t kind = ScoringInt(key, absent);
  return kind >= PenaltyEntry::kStopGo && kind <= PenaltyEntry::kLongestLine ? kind : PenaltyEntry::kNone;
}

bool InPhase(std::int32_t phase, std::initializer_list<std::int32_t> phases) {
  for (const std::int32_t p : phases)
    if (p == phase) return true;
  return false;
}

}  // namespace

// level is the lowest flag rules setting at which the calling rule applies. A finished car is
// still held to the rules in qualifying sessions, a disqualified one in none.
bool VehicleRules::RulesActive(std::int32_t level) const {
  if (conduct::FlagRules() < level || game.state != Game::kRun) return false;
  if (!InPhase(Linked<RulesServices>().SessionPhase(), {3, 5, 6, 8})) return false;
  if (finishStatus == kDisqualified) return false;
  return finishStatus != kFinished || IsQualifyingSessionType(game.sessionType);
}

// The checks use slot without testing it, so a missing one ends the step here. Pit speeding isn't
// held back by RulesActive, which lets inPitLane follow the car in every session phase.
void VehicleRules::Update(float step) {
  if (slot == nullptr) return;
  CheckPitSpeeding(step);
  if (RulesActive(1)) CheckWallRiding(step);
  if (RulesActive(1) && contactSlot >= 0) JudgeContact(static_cast<float>(slot->vehicle.lastUpdateTime));
  CheckTrackCut(step);
  CheckWrongWay(step);
  CheckBlueFlags(step);
  CheckHeadlights(step);
  CheckCautionConduct(step);
}

// Gathers the excess while the car is in the lane and judges it on the step the car leaves.
// inPitLane holds the previous step's answer, so it is written last.
void VehicleRules::CheckPitSpeeding(float step) {
  const bool inLane = InPitLane();
  if (inLane) {
    if (!inPitLane) pitSpeeding = 0.0f;
    const float over = slot->vehicle.Speed() - Linked<ConductSession>().PitSpeedLimit();
    // The power weighs a large excess more: 4 m/s over adds 8 a second and uses up the default
    // allowance of 4 in half a second, while 1 m/s over takes 4 seconds.
    if (over > 0.0f) pitSpeeding += std::pow(over, 1.5f) * step;
  } else if (inPitLane) {
    JudgePitSpeeding();
  }
  inPitLane = inLane;
}

void VehicleRules::JudgePitSpeeding() {
  if (!(pitSpeeding > 0.0f)) {
    pitSpeeding = 0.0f;
    return;
  }
  // A mod that allows no speeding at all has no scale to grade it by: every
  // offence is then a minor one.
  const float allowance = std::fmax(ScoringFloat("PitSpeedingAllowance", kPitSpeedingAllowance), 0.0f);
  if (pitSpeeding > allowance && conduct::FlagRules() != 0) {
    // With an allowance of 4, a total of 24 gives (24 - 4) / 20 = 1, where major offences begin;
    // anything less is cut down to severity 0.
    const float graded = allowance > 0.0f ? (pitSpeeding - allowance) / (allowance * kSeverityScale) : 0.0f;
    const auto severity = static_cast<std::int32_t>(std::fmin(graded, 1000.0f));
    if (IsRaceSessionType(game.sessionType)) {
      const bool yellow = raceState == kUnderCaution;
      const std::int32_t kind =
          severity > 0 ? PenaltyKindSetting(yellow ? "PitSpeedingYellowMajorPenalty" : "PitSpeedingGreenMajorPenalty",
                                            PenaltyEntry::kStopGo)
                       : PenaltyKindSetting(yellow ? "PitSpeedingYellowMinorPenalty" : "PitSpeedingGreenMinorPenalty",
                                            PenaltyEntry::kDriveThru);
      // A mod key set outside 0..2 comes back as kNone and turns this penalty off.
      if (kind != PenaltyEntry::kNone) ShowPenaltyNotice("Speeding In Pitlane", kind, kPenaltySeconds, 0, false);
    } else {
      Fine("Speeding In Pitlane", kBaseFine + kFinePerSeverity * static_cast<float>(severity));
    }
  }
  pitSpeeding = 0.0f;
}

// Keeps two totals: wallLoadA starts again whenever the riding stops, wallLoadB carries on from
// one spell to the next. With limits of 1.9 and 2.9, two spells of 1.5 s at full scrape pass the
// second limit but not the first.
void VehicleRules::CheckWallRiding(float step) {
  Vehicle& car = slot->vehicle;
  const TrackWaypoint* w = car.NearestWaypoint();
  // Forwards is negative on the car's z axis, so this asks for more than 15 m/s forwards.
  const bool riding = car.wallTouched && conduct::ForwardVelocity(car) < kWallRidingSpeed && w != nullptr &&
                      std::fabs(w->lineCurvature) > kWallRidingCurvature;
  if (!riding) {
    wallLoadA = 0.0f;
    return;
  }
  // The root gives light scrapes more weight: 0.25 still adds 0.5 a second.
  const float load = std::sqrt(std::fmax(conduct::WallLoad(car), 0.0f)) * step;
  wallLoadA += load;
  wallLoadB += load;
  ConductSession& session = Linked<ConductSession>();
  if (!(wallLoadA > session.WallLimitContinuous()) && !(wallLoadB > session.WallLimitCumulative())) return;
  if (IsRaceSessionType(game.sessionType)) {
    if (!wallWarned) {
      Warn("Riding Wall");
      wallWarned = true;
    } else {
      ShowPenaltyNotice("Riding Wall", PenaltyEntry::kStopGo, kPenaltySeconds, 0, false);
    }
  } else if (IsQualifyingSessionType(game.sessionType) && lapValidity == kLapCounts) {
    lapValidity = kLapDoesNotCount;
    ShowTranslatedNotice("Lap Time Will Not Count: Riding Wall");
  }
  // Without this the totals would still be over the limit on the next step and bring a second
  // verdict at once.
  wallLoadA = 0.0f;
  wallLoadB = 0.0f;
}

// Adds up the metres driven against the direction from this waypoint to the next. A step without
// backward motion, standing still included, clears the sum.
void VehicleRules::CheckWrongWay(float step) {
  Vehicle& car = slot->vehicle;
  const TrackWaypoint* w = car.NearestWaypoint();
  const TrackWaypoint* next = w != nullptr ? Linked<TrackPath>().Waypoint(w->next) : nullptr;
  if (next == nullptr) return;
  const Vector3 direction = next->position - w->position;
  const float length = direction.Length();
  const float u = car.worldVelocity.Dot(direction);
  if (u < 0.0f && length > 0.0f) {
    const float before = wrongWay;
    // u still carries the length of direction. At 10 m/s backwards with waypoints 5 m apart u is
    // -50, and a step of 0.01 s adds 0.1 m.
    wrongWay += -step * u / length;
    if (before <= kWrongWayNotice && wrongWay > kWrongWayNotice) ShowTranslatedNotice("Wrong Way");
  } else if (u >= 0.0f) {
    wrongWay = 0.0f;
  }
  if (conduct::FlagRules() < 1 || !(wrongWay > kWrongWayLimit)) return;
  // After finishing a race a car isn't disqualified for this, except at a waypoint with the finish
  // line's score index.
  const bool finishedRace =
      IsRaceSessionType(game.sessionType) && finishStatus == kFinished && w->scoreIndex != kFinishLineScoreIndex;
  if (!finishedRace) Disqualify("Wrong Way");
}

// Picks the situations in which the line is checked. During a yellow at flag rules 2, that takes
// yellow states 2 to 7 and a car under caution in the line order, and the function ends there
// either way. The rolling formation lap and the first lap after the release need only a setting
// other than 0.
void VehicleRules::CheckCautionConduct(float step) {
  RulesServices& services = Linked<RulesServices>();
  const std::int32_t yellow = services.YellowState();
  if (RulesActive(2) && yellow != 0) {
    if (yellow >= 2 && yellow <= 7 && raceState == kUnderCaution && Linked<ConductSession>().InLineOrder(SlotId()))
      CheckYellowConduct(step, 0);
    return;
  }
  if (conduct::FlagRules() == 0) return;
  const std::int32_t phase = services.SessionPhase();
  const bool rollingFormation = phase == 3 && Linked<RulesSession>().StartType() == kRollingStart;
  const bool releasedBeforeFirstLap = phase >= 5 && phase <= 7 && lapsCompleted == 0 && raceState == kReleasedAtGreen;
  if (rollingFormation || releasedBeforeFirstLap) CheckYellowConduct(step, 0);
}
