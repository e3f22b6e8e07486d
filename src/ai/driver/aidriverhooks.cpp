// The hooks other subsystems call on a driver: pit requests and stops,
// starts from the garage and the grid, line choice and retirement.
#include <algorithm>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"

namespace {

// The plain answers when no race control is bound.
DriverRace& Plain() {
  // Static, so the reference stays valid after the return; drivers without race control share this
  // one object.
  static DriverRace plain;
  return plain;
}

// Left squared because StartFromGarage only asks which of two spots is nearer.
float DistanceSquared(const Vector3& a, const Vector3& b) { return (a - b).LengthSquared(); }

}  // namespace

// Does nothing in states 8 and 9, while the yellow state is 2, or once the car's first look-ahead
// waypoint is on branch 1; the safety car is exempt from the branch test.
void AIDriver::RequestPitStop() {
  if (state == 8 || state == 9) return;
  if (lookAhead[0] != nullptr && lookAhead[0]->branchId == 1 && !IsSafetyCar()) return;
  if (field_ != nullptr && field_->yellowState == 2) return;
  DriverRace& race = race_ != nullptr ? *race_ : Plain();
  // Any other pit state is left alone, so a stop already further along is not set back to 1.
  if (race.PitState() == 0 || race.PitState() == 4) race.SetPitState(1);
  if (state != 16) {
    // States 14, 21 and 22 lead to 14 and the others to 8. State 16 is kept and gets only the
    // wanted branch.
    SetState(state == 14 || state == 21 || state == 22 ? 14 : 8);
    approachCounter = 0.0f;
  }
  SetWantedBranch(1);
}

// Takes back RequestPitStop while there is still time: with the first look-ahead waypoint on
// branch 1, or in states up to 4, the request stands. Only pit state 1 is cleared.
void AIDriver::CancelPitRequest() {
  if (wantedBranch == 0 || (lookAhead[0] != nullptr && lookAhead[0]->branchId == 1) || state <= 4) return;
  SetWantedBranch(0);
  DriverRace& race = race_ != nullptr ? *race_ : Plain();
  if (race.PitState() == 1) race.SetPitState(0);
  // Reverses the choice made in RequestPitStop: the 14 group returns to 21 while the yellow state
  // is above 1, otherwise to 6.
  if (state == 14 || state == 21 || state == 22)
    SetState(field_ != nullptr && field_->yellowState > 1 ? 21 : 6);
  else if (state == 8)
    SetState(6);
}

void AIDriver::DelayPlannedStops(std::int32_t laps) {
  CancelPitRequest();
  // All remaining entries move together, so the gaps between stops stay the same: stops at laps 12
  // and 30 delayed by 2 become 14 and 32.
  for (std::int32_t k = std::max(plannedStopIndex, 0); k < 5; ++k) plannedStops[static_cast<std::size_t>(k)].lap += laps;
}

void AIDriver::PlanPitFuel() {
  DriverRace& race = race_ != nullptr ? *race_ : Plain();
  if (race.IsLocalPlayer() || field_ == nullptr) return;
  const std::int32_t index = std::clamp(plannedStopIndex, 0, 4);
  PlannedStop& stop = plannedStops[static_cast<std::size_t>(index)];
  float laps = 0.0f;
  if (!field_->IsRace()) {
    laps = static_cast<float>(stop.lap);
  } else if (index + 1 < plannedStopCount) {
    // Fuel has to last to the next planned stop with a lap and a half in hand: a next stop at lap
    // 30 with 12 laps done gives 19.5.
    laps = static_cast<float>(plannedStops[static_cast<std::size_t>(index + 1)].lap - race.LapsCompleted()) + 1.5f;
  } else {
    laps = static_cast<float>(field_->raceLaps - race.LapsCompleted()) + 1.5f;
    // Only a stop beyond the plan keeps the plan where it is: the last
    // planned stop is made like the others, or its lap would call the car
    // in again at every line.
    if (!race.Finished() && index >= plannedStopCount) pitRequested = 1;
  }
  // The floor matters near the end: one lap left gives 2.5, which is raised to 3.
  laps = std::clamp(laps, 3.0f, 9000.0f);
  stop.fuel = laps * fuelPerLap;
  race.SetPitMenuFuel(stop.fuel);
  if (field_->IsRace() && (race.EngineFailed() || race.Damaged())) {
    race.ClearControlState();
    stop.flags = 8;
    stop.lap = race.LapsCompleted();
  }
  if (ShouldRetire() || !field_->IsRace()) {
    garageLeaveAt = field_->now + 180.0f;
    if (field_->IsRace()) {
      SetState(4);
      race.SetRetired(true);
    }
  }
}

void AIDriver::FinishPitStop() {
  DriverRace& race = race_ != nullptr ? *race_ : Plain();
  race.RecordStopLap(race.LapsCompleted());
  lastStopLap = race.LapsCompleted();
  // PlanPitFuel sets pitRequested for a stop beyond the plan, and the index then stays put. It
  // never passes 4, the last entry.
  if (pitRequested == 0) plannedStopIndex = std::min(plannedStopIndex + 1, 4);
  if (field_ == nullptr) return;
  if (field_->IsRace()) garageLeaveAt = 0.0f;
  stopTimer = field_->now + 4.0f;
  if (field_->sessionType >= 0 && field_->sessionType <= 4) {
    SetState(12);
  } else if (field_->IsQualifying()) {
    // At least three laps of the allowance must be left to go on to 13: with 10 allowed, 7 done
    // gives 13 and 8 done gives 4.
    SetState(race.LapsCompleted() + 2 < field_->lapAllowance ? 13 : 4);
    race.ReturnToGarage();
  }
  if (ShouldRetire() && pitRequested == 0) race.SetPitState(0);
}

void AIDriver::Resume() {
  if (state == 4) return;
  lateralOverride = 0.0f;
  if (state == 0) SetState(6);
}

// Unlike CancelPitRequest this tests nothing first and clears the pit state whatever its value.
void AIDriver::CancelPitAndReset() {
  DriverRace& race = race_ != nullptr ? *race_ : Plain();
  race.SetPitState(0);
  race.ClearControlState();
  SetState(4);
}

void AIDriver::StartFromGarage() {
  lateralOverride = 0.0f;
  branchId = 1;
  TrackPath();
  DriverRace& race = race_ != nullptr ? *race_ : Plain();
  if (!IsSafetyCar()) {
    const Waypoint* w = garageWaypoint != nullptr ? garageWaypoint : lookAhead[0];
    // With neither a garage waypoint nor a look-ahead entry the line counts as left. The preset
    // lateral takes the line's side and the steering the opposite sign.
    const bool lineRight = w != nullptr && w->lineLat > 0.0f;
    steer = lineRight ? -1.0f : 1.0f;
    lateral = lineRight ? 10.0f : -10.0f;
  }
  SetState(10);
  const bool calm = field_ == nullptr || field_->yellowState <= 1;
  if ((calm || IsSafetyCar()) && vehicle != nullptr) {
    const Vector3 p = vehicle->Position();
    // State 10 set above is only the default: a car nearer its garage spot than its pit spot gets
    // 11, unless a yellow state above 1 holds an ordinary car at 10. The safety car ends in 18
    // either way.
    if (DistanceSquared(p, race.GarageSpot()) < DistanceSquared(p, race.PitSpot())) SetState(11);
  }
  if (IsSafetyCar()) {
    SetState(18);
    lateralSmooth = 0.0f;
  }
}

// Picks the state from the session phase. In phases 1 and 3 the start type decides, and a type
// other than 1 or 2 leaves the state as it was.
void AIDriver::SetStartState() {
  if (field_ == nullptr) return;
  switch (field_->sessionPhase) {
    case 0:
    case 2:
    case 4:
      SetState(0);
      break;
    case 1:
    case 3:
      if (field_->startType == 2) {
        SetState(17);
      } else if (field_->startType == 1 && field_->database != nullptr) {
        const DriverRace& race = race_ != nullptr ? *race_ : Plain();
        // Grid branches are numbered after the pit lanes, one for each position: position 4 with 2
        // pit lanes gives branch 6.
        SetWantedBranch(race.GridPosition() + field_->database->pitlanes);
        Waypoint* first = nullptr;
        for (Waypoint& w : field_->database->waypoints)
          if (w.branchId == wantedBranch) {
            first = &w;
            break;
          }
        if (first != nullptr) {
          Waypoint* nearest = field_->database->FindNearestWaypoint(first->position, nullptr, false);
          gridDistance = nearest != nullptr ? nearest->LateralOffsetOf(first->position) : 0.0f;
        }
        gridWaypoint = field_->database->FindLastWaypointOfBranch(wantedBranch);
        approachDistance = 40.0f;
        SetState(25);
      }
      break;
    case 5:
    case 7:
    case 8:
      SetState(6);
      break;
    case 6:
      SetState(21);
      break;
    default:
      break;
  }
}

// Switches at once: with lineBlend at 0, BlendLines follows lineCode alone. A change in progress
// is dropped even if the line is already the chosen one.
void AIDriver::SelectLine(std::int32_t line) {
  if (drivingLines == 1 && (field_ == nullptr || field_->sessionPhase != 3)) line = 8;
  lineBlend = 0.0f;
  lineChangeBlocked = false;
  if (line == lineCode) return;
  lineOffsetAdjust = 0.0f;
  lineCode = line;
  RestartLine();
}

void AIDriver::SelectGridLine() {
  const DriverRace& race = race_ != nullptr ? *race_ : Plain();
  const bool odd = (race.GridPosition() & 1) != 0;
  const bool flag = field_ != nullptr && field_->database != nullptr && field_->database->poleSideFlag;
  // Neighbouring positions get opposite lines: with the flag set, position 3 takes 7 and position
  // 4 takes 9; with it clear they swap.
  SelectLine(odd == flag ? 7 : 9);
}

bool AIDriver::ShouldRetire() const {
  const DriverRace& race = race_ != nullptr ? *race_ : Plain();
  // Outside a race the current planned stop's flag 8 decides. In a race the car retires as soon as
  // it is not running, has no laps left, or has a failed engine or damage.
  if (field_ == nullptr || !field_->IsRace())
    return (plannedStops[static_cast<std::size_t>(std::clamp(plannedStopIndex, 0, 4))].flags & 8) != 0;
  const bool lapsLeft = race.LapsCompleted() < field_->raceLaps;
  return !(race.Running() && lapsLeft && !race.EngineFailed() && !race.Damaged());
}

