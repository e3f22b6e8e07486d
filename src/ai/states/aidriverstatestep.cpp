// What each driving state does in a decision step: the speed caps and line
// choices of racing, caution and formation laps, the way into and out of
// the pits, the garage wait and a disabled car pulling off the road.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/driver/waypointsides.h"
#include "ai/states/aistate.h"

namespace {

constexpr float kNoCap = 500.0f;

// A null waypoint is on no branch, so callers can pass lookAhead[0] unchecked.
bool OnBranch(const Waypoint* w, std::int32_t branch) { return w != nullptr && w->branchId == branch; }

// The line a car keeps in the line order: the right lane in the second
// line, else the left.
std::int32_t OrderLine(const DriverRace& race) { return race.InSecondLine() ? 9 : 7; }

}  // namespace

// Clears the waypoint and the wanted branch together; a branch left behind would still send the
// car to its grid spot.
void AIDriver::ForgetGridSpot() {
  gridWaypoint = nullptr;
  SetWantedBranch(0);
}

// Tests of the form now > lineChangeUntil fail for the rest of this step and pass from the next
// one, so a line change is free again almost at once.
void AIDriver::ResetLineTiming() {
  lineChangeUntil = now;
  noLineChangeUntil = now;
  lineRetryTime = 0.0f;
}

// Takes at least two calls: one on branch 0 arms it, a later one on branch 1 starts the approach.
// A car that begins in the pit lane is therefore not taken for one arriving there.
void AIDriver::PitApproach(float distance) {
  Waypoint* w = lookAhead[0];
  if (OnBranch(w, 0)) pitApproachArmed = 1;
  if (pitApproachArmed != 0 && OnBranch(w, 1)) {
    pitApproach = 1;
    approachDistance = distance;
  }
}

void AIDriver::WaitStep() {
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  const bool raceSession = field_ != nullptr && field_->IsRace();
  if (state == AIState::WaitForRelease && !raceSession) {
    SetState(AIState::WaitInGarage);
    race.PlaceOnGarageSpot();
    lookAhead[0] = nullptr;
    lookAhead[1] = nullptr;
    race.ClearControlState();
  }
  // A car waiting for release skips the timer; by now that state is left only in a race session.
  if (now <= garageLeaveAt && state != AIState::WaitForRelease) return;
  if (!raceSession && plannedStopIndex >= plannedStopCount) {
    SetState(AIState::Idle);
    race.PlaceOnGarageSpot();
  } else if (race.FinishStatus() == 2) {
    SetState(AIState::Idle);
  } else if (race.MayLeaveGarage() && state > AIState::Parked) {
    // Relies on the order of the AIState values: states up to and including Parked do not start.
    StartFromGarage();
  } else {
    // Sets the next try: a race car asks again in the next step, others after 4 seconds.
    garageLeaveAt = raceSession ? now : now + 4.0f;
  }
}

// Returns true when it has set lateralWanted. Without a waypoint it returns false and leaves the
// state alone; with no way off the road it also puts back stateBefore, so the caller must pass the
// state the car had before.
bool AIDriver::PullOver(std::int32_t stateBefore) {
  const Waypoint* w = lookAhead[0];
  if (w == nullptr) return false;
  const float right = RightWidth(*w);
  const float left = LeftWidth(*w);
  const float lat = lateral;
  // Offsets grow to the right: the right edge lies at +right, the left at
  // -left. A car already well beyond an edge keeps going away from the road.
  if (lat > right + 5.0f) {
    lateralWanted = lat + 0.5f;
    return true;
  }
  if (lat < -left - 5.0f) {
    lateralWanted = lat - 0.5f;
    return true;
  }
  const bool roomRightSide = right + 1.0f < RightEdgeWidth(*w);
  const bool roomLeftSide = left + 1.0f < LeftEdgeWidth(*w);
  // With room on just one side that side is taken, otherwise the nearer edge. With both edges at 6
  // and the car at 2, the left is 8 away and the right 4, so it goes right; a tie goes left.
  bool toLeft = false;
  if (roomRightSide != roomLeftSide)
    toLeft = roomLeftSide;
  else
    toLeft = std::fabs(-left - lat) <= std::fabs(right - lat);
  // A running leftSqueezeUntil bars the move to the right, and rightSqueezeUntil the move to the
  // left. A barred side is not swapped for the other one; the car falls back to stateBefore.
  if (!toLeft && now > leftSqueezeUntil && roomRightSide) {
    lateralWanted = right + 5.0f;
    return true;
  }
  if (toLeft && now > rightSqueezeUntil && roomLeftSide) {
    lateralWanted = -left - 5.0f;
    return true;
  }
  SetState(stateBefore);
  return false;
}

// Returns false only for the two garage waits and true for the other states. A state set inside
// the switch has its own case run in the next step, but the check after the switch already sees
// it.
bool AIDriver::StateStep() {
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  Waypoint* w = lookAhead[0];
  const float formation = field_ != nullptr ? field_->formationSpeed : 0.0f;
  const std::int32_t yellow = field_ != nullptr ? field_->yellowState : 0;
  const float cautionSlowUntil = field_ != nullptr ? field_->cautionSlowUntil : -1.0f;
  switch (state) {
    case AIState::Racing:
      SetSpeedHint(500);
      limitSpeed = kNoCap;
      break;
    case AIState::HoldLane:
      lineCode = OrderLine(race);
      if (rightSqueezeUntil > now + 1.0f) rightSqueezeUntil = now + 1.0f;
      // The left squeeze is renewed each time it lapses, while the right one is only cut down to a
      // second at most.
      if (leftSqueezeUntil < now) leftSqueezeUntil = now + 1.0f;
      break;
    case AIState::ToPitEntry: {
      PitApproach(99999.0f);
      if (field_ != nullptr) minTargetSpeed = field_->pitLaneSpeedLimit * 0.9f;
      if (IsSafetyCar() && pitApproachArmed != 0) {
        SetSpeedHint(500);
        limitSpeed = kNoCap;
      }
      if (garageWaypoint != nullptr && OnBranch(w, garagePitLane) && !IsSafetyCar()) break;
      passingParams[0] = 3.0f;
      passingParams[1] = 2.0f;
      passingParams[2] = 4.0f;
      SetWantedBranch(IsSafetyCar() ? 1 : garagePitLane);
      if (!IsSafetyCar() && lineCode != 7) ChangeLine(7, 0.005f, false, 0.0f);
      break;
    }
    case AIState::PitLane:
      SetSpeedHint(18);
      targetSpeed = std::min(targetSpeed, speedHint);
      reachMin = -100.0f;
      reachMax = 100.0f;
      lateralOverride = 0.0f;
      if (OnBranch(w, 0)) SetState(race.RaceState() == 5 ? AIState::Racing : AIState::HoldLane);
      break;
    case AIState::LeavePitBox: {
      if (field_ == nullptr || field_->database == nullptr || vehicle == nullptr) break;
      Vector3 spot;
      Vector3 orientation;
      field_->database->GetPitLocation(race.PitBoxNumber() - 1, spot, orientation);
      const bool lineRight = garageWaypoint != nullptr && garageWaypoint->lineLat > 0.0f;
      // Moves on by 10 in each step until the car has turned: from a reachMin of -2 it goes to
      // -12, then -22. Both limits get the same value, which leaves no range between them.
      const float reach = lineRight ? reachMin - 10.0f : reachMax + 10.0f;
      reachMin = reach;
      reachMax = reach;
      lateralOverride = reach;
      if (std::fabs(AngleDifference(vehicle->Yaw(), orientation.y)) <= 0.37f) {
        steer = 0.0f;
        lateralSmooth = 0.0f;
        SetState(AIState::JoinPitLane);
      }
      break;
    }
    case AIState::LeaveGarage:
      lateralSmooth = 0.0f;
      lateralCorrection = 0.0f;
      // Keeps the car within a narrow band until it is garageDepth away from its spot; the PitLane
      // state then opens the range to 100 on each side.
      reachMin = -2.0f;
      reachMax = 2.0f;
      if (vehicle != nullptr && field_ != nullptr &&
          (vehicle->Position() - race.GarageSpot()).Length() >= field_->garageDepth)
        SetState(AIState::PitLane);
      break;
    case AIState::WaitForRelease:
    case AIState::WaitInGarage:
      WaitStep();
      return false;
    case AIState::CautionToPits:
      PitApproach(999999.0f);
      limitSpeed = LineFollowSpeed(race.FollowedId(), -1);
      SetWantedBranch(garagePitLane);
      break;
    case AIState::FormationRolling:
    case AIState::FormationToLine:
    case AIState::FormationToGridSpot:
      lateralSmooth = 0.0f;
      if (IsSafetyCar()) {
        limitSpeed = formation;
        break;
      }
      {
        const bool odd = (race.GridPosition() & 1) != 0;
        const bool flag = field_ != nullptr && field_->database != nullptr && field_->database->poleSideFlag;
        lineCode = odd != flag ? 9 : 7;
      }
      // The two lines run as rows: besides the car ahead in its own line,
      // each car minds the car beside it (a leader keeps level with it, a
      // follower stays behind the car that one follows).
      limitSpeed = LineFollowSpeed(race.FollowedId(), race.AlongsideId());
      // The extra speed runs out evenly: 2 with a second left, 1 with half a second, so the cap
      // has no jump at the end.
      if (now < catchUpUntil) limitSpeed += 2.0f * (catchUpUntil - now);
      if (race.RaceState() == 9) {
        SetState(AIState::HoldLane);
        SelectGridLine();
        lineOffsetAdjust = 0.0f;
        ResetLineTiming();
        // The random part spreads the cars' moment between 4 and just under 14 seconds from now,
        // so they do not all pick their lines together.
        if (field_ != nullptr)
          preferredLineFrom = now + static_cast<float>(field_->rand.Next() % 500 + 200) * 0.02f;
      }
      break;
    case AIState::JoinPitLane:
      lateralOverride = 0.0f;
      if (IsSafetyCar()) {
        lineCode = field_ != nullptr && field_->safetyCarReleased ? 5 : 12;
        SetState(AIState::SafetyCarDrive);
        break;
      }
      if (w == nullptr) break;
      reachMin = -LeftWidth(*w);
      reachMax = RightWidth(*w);
      if (OnBranch(w, 0)) {
        lineCode = 6;
      } else {
        const std::int32_t pitLine =
            field_ != nullptr && field_->database != nullptr ? field_->database->pitlanepaths[0] : 7;
        lineCode = std::fabs(LineOffset(pitLine, 0.0f, w)) + 4.5f < LeftWidth(*w) ? pitLine : 7;
      }
      if (vehicle != nullptr &&
          std::fabs(AngleDifference(vehicle->Yaw(), std::atan2(-w->lineDir.x, -w->lineDir.z))) <= 0.25f)
        SetState(AIState::PitLane);
      break;
    case AIState::FormationStart:
      // With a start type other than 1 or 2 the car stays in this state and picks its grid line
      // again in each step.
      SelectGridLine();
      if (field_ != nullptr && field_->startType == 2) SetState(AIState::FormationRolling);
      else if (field_ != nullptr && field_->startType == 1) SetState(AIState::FormationToLine);
      break;
    case AIState::CautionSecondLine: {
      limitSpeed = formation * 0.8f;
      // Asks for the right lane without force first. Each refusal adds dt to lineRetryTime, and
      // after more than 5 seconds of refusals the change is forced.
      if (!OnBranch(w, 1) && lineCode != 9 && now > lineChangeUntil) {
        if (!ChangeLine(9, 0.005f, false, 0.0f)) {
          lineRetryTime += dt;
          if (lineRetryTime > 5.0f) ChangeLine(9, 0.005f, true, 0.0f);
        }
      }
      if (speed > 1.5f * formation && w != nullptr) w->ApplySpeedRestriction(&speed, 0.5f, -1000.0f, 1000.0f, now);
      const float follow = LineFollowSpeed(race.FollowedId(), -1);
      // With a formation speed of 40 and a follow speed of 20, the cap is 40 until
      // cautionSlowUntil and 20 afterwards, which the next line lifts to 30 on a track with
      // several driving lines.
      limitSpeed = now < cautionSlowUntil && follow < formation ? formation : follow;
      if (drivingLines > 1) limitSpeed = std::max(limitSpeed, 0.75f * formation);
      if (!race.InSecondLine()) SetState(AIState::CautionFirstLine);
      break;
    }
    case AIState::CautionFirstLine:
      limitSpeed = formation * 0.8f;
      if (lineCode != 7 && now > lineChangeUntil && OnBranch(w, 0)) ChangeLine(7, 0.005f, false, 0.0f);
      // The value set at the top of this case serves as a floor: a slow car ahead cannot pull the
      // cap below 0.8 of the formation speed.
      limitSpeed = std::max(limitSpeed, LineFollowSpeed(race.FollowedId(), -1));
      if (race.InSecondLine()) SetState(AIState::CautionSecondLine);
      break;
    default:
      break;
  }
  // Placed after the switch so that it also catches a car that has just swapped lines. Without a
  // field yellow reads 0, so the caution ends at once.
  if (state == AIState::CautionSecondLine || state == AIState::CautionFirstLine) {
    if ((race.RaceState() == 10 && yellow == 6) || yellow == 0) SetState(AIState::HoldLane);
  }
  return true;
}
