// The pit-lane rules: whether the lane is open for a car, what its entry and
// exit do (lane flags, red lights, drive-throughs served) and the penalty for
// a stop on a closed lane.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

namespace {

// Yellow states that bear on the lane.
constexpr std::uint32_t kPending = 1;
constexpr std::uint32_t kCaution = 2;
constexpr std::uint32_t kLeadLapOnly = 3;
constexpr std::uint32_t kLastLap = 6;
constexpr std::uint32_t kStopped = 7;
// From this many closed laps on, the lane also stays shut in the yellow states that would
// otherwise open it.
constexpr std::int32_t kAlwaysClosedLaps = 99;
constexpr std::int32_t kDriveThru = 1;
constexpr float kRedLightFine = 100.0f;
constexpr float kKphPerMs = 3.6f;
constexpr double kMphPerMs = 2.236936292054402;

bool FlagRulesOn() { return Linked<PlayerFileItems>().flagRules[kModeCurrent].value != 0; }

// A red pit light: a race disqualifies the car, other sessions fine it.
void RedLightOffence(VehicleRules& rules, const char* offence) {
  if (IsRaceSessionType(game.sessionType)) {
    rules.Disqualify(offence);
  } else {
    rules.Fine(offence, kRedLightFine);
  }
}

}  // namespace

// The order of the tests matters: a lane that is not subject to closing, or no yellow, opens it at
// once, then the states that shut it for every car are ruled out. Only in the lead-lap state is
// the car compared with the leader.
bool PitStopState::IsPitLaneOpen() const {
  if (!steward_.closePits) return true;
  const std::uint32_t yellow = steward_.yellowState;
  if (yellow == 0) return true;
  if (yellow == kPending || yellow == kCaution || yellow == kStopped) return false;
  if (steward_.pitsClosedLaps >= kAlwaysClosedLaps) return false;
  if (yellow != kLeadLapOnly) return true;
  const VehicleRulesFactory& records = Linked<VehicleRulesFactory>();
  const VehicleRules* self = records.Find(slot_.Id());
  const VehicleRules* leader = records.Find(steward_.GetVehicleAtPlace(0));
  // Without both records there is nothing to compare, and the lane counts as open.
  if (self == nullptr || leader == nullptr) return true;
  const std::int32_t behind = leader->lapsCompleted - self->lapsCompleted;
  if (behind > 1) return false;
  if (behind <= 0) return true;
  // Exactly one lap count behind, the position on the lap decides. With the leader at 2000, a car
  // at 3000 is less than a full lap down and may enter, while one at 1000 may not.
  return self->lapDistance >= leader->lapDistance;
}

void PitStopState::CheckPitEntry(bool showMessages) {
  // One entry is handled once: further calls do nothing until CheckPitExit clears the flag.
  if (inPitLane) return;
  // These defaults stand for other cars and for calls without messages, so GiveClosedPitPenalty
  // passes them over.
  laneOpenAtEntry = true;
  penaltyServable = true;
  VehicleRules* rules = Rules();
  const bool player = LocalPlayer();
  if (player && showMessages) {
    laneOpenAtEntry = IsPitLaneOpen();
    if (!laneOpenAtEntry && rules != nullptr) rules->Warn("Entered Closed Pitlane (Cannot Make Pitstop)");
    // Fixed at entry and read at exit: a drive-through entered under yellow is not served, even if
    // the yellow ends while the car is in the lane.
    penaltyServable = steward_.yellowState == 0;
    if (!slot_.vehicle.definition.speedLimiter) {
      const bool kph = Linked<PlayerFileItems>().speedUnits.value == 1;
      // The limit is held in metres per second: 25 shows as 90 kph or 56 mph.
      const double limit = steward_.pitSpeedLimit * (kph ? kKphPerMs : kMphPerMs);
      char line[160];
      std::snprintf(line, sizeof line, "%.63s %d %.31s", textTable.Translate("Pit Speed Limit:"),
                    static_cast<int>(std::lround(limit)), std::string(textTable.Translate(kph ? "kph" : "mph")).c_str());
      ShowNotice(line);
    }
  }
  if (rules != nullptr && rules->raceState == VehicleRules::kUnderCaution && slot_.IsPlayerVehicle())
    rules->CheckYellowConduct(0.0f, 3);
  SetState(kInPitLane);
  inPitLane = true;
  stoppedInBox = false;
  // Done before the check for a rules record, because a car without one must leave the line order
  // too.
  steward_.lineOrder.RemoveVehicle(&slot_);
  if (rules == nullptr) return;
  if (!IsRaceSessionType(game.sessionType)) rules->InvalidateLapInPits();
  // Only the local player and computer drivers can commit a red-light offence here; other cars
  // enter without one.
  const bool drivenHere = player || slot_.ControlKind() == SessionCar::kComputer;
  if (steward_.pitInLight.sentState == Steward::kPitClosed && FlagRulesOn() && drivenHere)
    RedLightOffence(*rules, "Entering Pits Under Red");
}

void PitStopState::CheckPitExit(bool showMessages) {
  // The workers go even when the car was not marked as in the lane.
  HideTrackWorkers();
  if (!inPitLane) return;
  SetState(kOnTrack);
  inPitLane = false;
  VehicleRules* rules = Rules();
  if (rules != nullptr) {
    // Every exit counts, with or without a stop in the box.
    ++rules->pitStops;
    const bool drivenHere = LocalPlayer() || slot_.ControlKind() == SessionCar::kComputer;
    // Leaving under red skips the return to the racing state, even when the flag rules are off and
    // no offence follows.
    if (steward_.pitOutLight.sentState == Steward::kPitClosed) {
      if (FlagRulesOn() && drivenHere) RedLightOffence(*rules, "Exiting Pits Under Red");
    } else if (game.sessionPhase == Steward::kGreenFlag && steward_.yellowState == 0) {
      rules->raceState = VehicleRules::kRacing;
    }
    // Driving through without stopping serves a drive-through.
    if (showMessages && !stoppedInBox && penaltyServable && drivenHere && rules->HasPendingPenalty(kDriveThru))
      rules->ServePenaltyOfKind(kDriveThru, false);
    // Under a yellow state such as 2 or 7 an unfinished car's lineLaps starts again from 0; states
    // 0, 1 and 6 leave it alone.
    const std::uint32_t yellow = steward_.yellowState;
    if (showMessages && yellow != 0 && yellow != kPending && yellow != kLastLap &&
        rules->finishStatus == VehicleRules::kNotFinished)
      rules->lineLaps = 0;
  }
  // Reset only after the drive-through test above has read penaltyServable. From here on
  // GiveClosedPitPenalty does nothing, so it has to be called before the exit is handled.
  laneOpenAtEntry = true;
  penaltyServable = true;
}

void PitStopState::GiveClosedPitPenalty() {
  if (laneOpenAtEntry) return;
  VehicleRules* rules = Rules();
  if (rules == nullptr) return;
  const std::int32_t kind = ScoringInt("ClosedPitPenalty", kDriveThru);
  // A setting outside 0 to 2, such as -1, gives no penalty.
  if (kind < 0 || kind > 2) return;
  rules->ShowPenaltyNotice("Pitted On Closed Pitlane", kind, 0, 0, false);
}
