// Driving events: the timing and pit-lane lines a car crosses, the pit
// crew finishing, a change of caution and the AI reset.
#include <algorithm>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/states/aistate.h"

namespace {

constexpr float kNoCap = 500.0f;
// The rules' race state of a car in caution mode.
constexpr std::int32_t kUnderCaution = 10;
// Yellow states of a caution before its green: pending to green next time around.
constexpr std::int32_t kFirstCautionState = 1;
constexpr std::int32_t kLastCautionState = 5;

}  // namespace

// Without a race_ the calls go to a local DriverRace, so whatever they change in it is gone when
// the event ends. The clock is the field's where there is one, else the driver's own.
void AIDriver::HandleEvent(std::int32_t kind) {
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  const float t = field_ != nullptr ? field_->now : now;
  switch (kind) {
    case AIEvent::Reset:
      if (race.FinishStatus() == 2) SetState(AIState::Idle);
      break;
    case AIEvent::FinishLine: {
      const float hold = field_ != nullptr ? field_->startHoldDistance : 50.0f;
      if (raceStartFlag != 0) {
        raceStartFlag = 0;
        // UpdateStandingCar sets the flag and twice this distance at the green. The first crossing
        // brings it down to the single distance, for example from 100 to 50, and clearing the flag
        // keeps later laps from doing it again.
        adjustHoldDistance = hold;
      }
      runEndAt = t + 2.0f;
      const std::int32_t yellow = field_ != nullptr ? field_->yellowState : 0;
      const bool cautionRuns = yellow >= kFirstCautionState && yellow <= kLastCautionState;
      if (state == AIState::HoldLane && race.RaceState() == kUnderCaution && cautionRuns) {
        // A car back from the pit lane under caution holds its lane only up
        // to the line: from there it runs in the caution line again.
        SetState(AIState::CautionSecondLine);
      } else if (state == AIState::HoldLane) {
        SetState(AIState::Racing);
        if (drivingLines == 1) {
          SelectLine(8);
          lineOffsetAdjust = lateralWanted;
        }
      } else if (state == AIState::FormationToLine) {
        SetState(AIState::FormationToGridSpot);
        if (field_ == nullptr || field_->database == nullptr) break;
        AIDatabase& db = *field_->database;
        // The grid spots' branches are numbered on from the pit lanes: position 3 with 2 pit lanes
        // wants branch 5. The search below reads wantedBranch, so this has to come first.
        SetWantedBranch(race.GridPosition() + db.pitlanes);
        gridWaypoint = db.FindLastWaypointOfBranch(wantedBranch);
        if (gridWaypoint != nullptr) {
          // Measures how far the grid spot lies to the side of the main path, branch 0; with no
          // waypoint found there the distance is 0.
          const Waypoint* main = db.FindWaypointOnBranch(gridWaypoint->position, nullptr, 0, false, nullptr);
          gridDistance = main != nullptr ? main->LateralOffsetOf(gridWaypoint->position) : 0.0f;
          approachDistance = 40.0f;
        }
      }
      break;
    }
    case AIEvent::PitEntry: {
      if (field_ != nullptr && field_->sessionPhase == 3) break;
      // PitApproach starts an approach only for a car it has first seen on the main path. A car
      // that was not armed that way gets its approach started here.
      if (pitApproachArmed == 0) {
        if (race.IsLocalPlayer() && pitApproach == 0 && field_ != nullptr && field_->database != nullptr &&
            vehicle != nullptr)
          lookAhead[0] = field_->database->FindWaypointOnBranch(vehicle->Position(), nullptr, 1, false, nullptr);
        pitApproach = 1;
        approachDistance = 999999.0f;
      }
      if (state == AIState::Idle) break;
      branchId = garagePitLane;
      SetSpeedHint(18);
      SetState(AIState::PitLane);
      if (IsSafetyCar()) {
        lineCode = 12;
      } else {
        race.SetGarageOccupant(true);
      }
      if (lookAhead[0] != nullptr && field_ != nullptr && field_->database != nullptr)
        ChangeLine(field_->database->pitlanepaths[0], 0.02f, true, 0.0f);
      break;
    }
    case AIEvent::PitExit: {
      if (state == AIState::Idle) break;
      passingParams[0] = 2.0f;
      passingParams[1] = 1.0f;
      // Cars on their way to a formation keep their state; the resets below the block apply to
      // them as well.
      if (state != AIState::FormationRolling && state != AIState::FormationStart) {
        if (field_ != nullptr && field_->yellowState > 1) {
          SetState(AIState::CautionSecondLine);
        } else {
          // The exit line lies on the side given by the garage waypoint's lineLat: the right lane
          // for a positive value, else the left, also when there is no garage waypoint.
          if (lookAhead[0] != nullptr)
            ChangeLine(garageWaypoint != nullptr && garageWaypoint->lineLat > 0.0f ? 9 : 7, 0.005f, true, 0.0f);
          SetState(AIState::Racing);
        }
      }
      SetSpeedHint(500);
      race.SetGarageOccupant(false);
      lateralOverride = 0.0f;
      pitApproachArmed = 0;
      pitApproach = 0;
      break;
    }
    case AIEvent::PitCrewDone:
      if (race.FinishStatus() == 0) {
        // WaitStep takes it from here: in a race it looks for the release in every step, in other
        // sessions it first puts the car back in its garage.
        if (state != AIState::Parked) SetState(AIState::WaitForRelease);
      } else {
        race.ResetToStart();
        race.SetPitState(0);
      }
      SetSpeedHint(18);
      branchId = garagePitLane;
      break;
    case AIEvent::CautionChanged: {
      if (race.RaceState() == 9) {
        limitSpeed = kNoCap;
        SetSpeedHint(500);
        break;
      }
      const std::int32_t phase = field_ != nullptr ? field_->sessionPhase : 0;
      const std::int32_t yellow = field_ != nullptr ? field_->yellowState : 0;
      // In yellow state 6 only the car in first place is let go; the others fall to the branch
      // below and, in race state 10, stay at formation speed.
      if (phase == 5 && (yellow != 6 || race.Place() == 1)) {
        if (state == AIState::CautionSecondLine) {
          SetState(AIState::Racing);
          SetSpeedHint(500);
        } else if (state != AIState::Racing && state != AIState::Idle) {
          // Held only up to the finish line, where the FinishLine event turns HoldLane into
          // Racing.
          SetState(AIState::HoldLane);
        }
        limitSpeed = kNoCap;
        // UpdateStandingCar compares against lastPhase, so it will not handle this green a second
        // time.
        lastPhase = phase;
        lineRetryTime = 0.0f;
        // A car in the pit lane has a branch other than 0 and keeps its pit speed hint.
        if (branchId == 0) SetSpeedHint(500);
      } else if (race.RaceState() == 10) {
        lineRetryTime = 0.0f;
        if (state != AIState::PitLane && state != AIState::InPitBox) SetState(AIState::CautionSecondLine);
        lastPhase = phase;
        limitSpeed = field_ != nullptr ? field_->formationSpeed : limitSpeed;
      }
      break;
    }
    default:
      break;
  }
}
