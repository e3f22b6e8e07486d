// Putting a driver on the path after its car was placed, and the resets at
// the start of a session and when the AI takes a car over.
#include <algorithm>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/states/aistate.h"

namespace {

constexpr float kNoCap = 500.0f;

// A waypoint of the main track: the main path, or a pit-lane waypoint
// linked onto it.
bool OnMainTrack(const Waypoint& w) {
  return w.branchId == 0 || (w.branchNext != nullptr && w.branchNext->branchId == 0);
}

}  // namespace

// What the driver kept about the cars around it: the rivals of the field's
// cars, the squeezes, the side-by-side and passing timers, the free road,
// the recovery and the stuck check.
void AIDriver::ResetFollowing(float t) {
  const auto count = static_cast<std::size_t>(
      std::clamp(field_ != nullptr ? field_->activeCars : kSafetyCarId, 0, kSafetyCarId));
  for (std::size_t n = 0; n < count; ++n) rivals[n] = Rival{};
  humanLateral.fill(0.0f);
  humanLateralIndex = 0;
  followLineDelay = -1.0f;
  squeezeCount = 0;
  squeezeMin = 0.0f;
  squeezeMax = 0.0f;
  queueDepth = 0;
  passSide = 0;
  passSideUntil = -1.0f;
  passSideClaim = 0;
  followTarget = nullptr;
  sideBySideRecord = nullptr;
  sideBySideUntil = -1.0f;
  partnerSwitchAt = -1.0f;
  laneMoveHoldUntil = -1.0f;
  freeAheadRight = freeBehindRight = freeAheadLeft = freeBehindLeft = kFreeRoad;
  prevFreeAheadRight = prevFreeBehindRight = prevFreeAheadLeft = prevFreeBehindLeft = kFreeRoad;
  recovering = 0;
  recoveryUntil = 0.0f;
  spinCounter = 0;
  spinBrake = 0.0f;
  stuckCheckAt = t + 4.0f;
  stuckCheckPos = vehicle != nullptr ? vehicle->Position() : Vector3{};
}

void AIDriver::ResetPathState(std::int32_t start) {
  for (std::size_t k = 0; k < 10; ++k) lookAhead[k] = nullptr;
  throttleCap = 1.0f;
  if (vehicle == nullptr || field_ == nullptr || field_->database == nullptr) return;
  AIDatabase& db = *field_->database;
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  now = field_->now;
  const bool inGarage = vehicle->InGarage();
  bool onMain = false;
  if (!inGarage) {
    Waypoint* w = nullptr;
    if (start < 0) {
      w = db.FindNearestWaypoint(vehicle->Position(), nullptr, false);
    } else {
      throttleHistory.fill(1.0f);
      followSpeed = 2.0f * field_->formationSpeed;
      catchUpUntil = now + 1.0f;
      w = db.FindWaypointOnBranch(vehicle->Position(), nullptr, start, false, nullptr);
    }
    if (w == nullptr) return;
    lookAhead[0] = w;
    onMain = OnMainTrack(*w);
  }
  SetStartState();
  if (onMain) {
    branchId = 0;
  } else {
    const bool nearBox = (vehicle->Position() - race.PitSpot()).Length() <= 1.75f;
    if (nearBox && race.PitBoxStatus() != 0 && race.PitBoxStatus() != 4) {
      SetState(AIState::InPitBox);
      return;
    }
    const bool deep = (vehicle->Position() - race.GarageSpot()).Length() >= field_->garageDepth;
    if (state == AIState::Racing) SetState(deep ? AIState::PitLane : AIState::LeaveGarage);
    branchId = 1;
  }
  reachMin = -100.0f;
  reachMax = 100.0f;
  steer = 0.0f;
  race.ClearControlState();
  ResetLineTiming();
  preferredLineFrom = now + static_cast<float>(field_->rand.Next() % 30) * 0.1f + 5.0f;
  SelectGridLine();
}

void AIDriver::ResetForSession(bool reload) {
  LookUpLearnedLine();
  // The session's track may have been loaded after the car was given its
  // driver: its number of driving lines is taken again here.
  if (field_ != nullptr && field_->database != nullptr) drivingLines = field_->database->drivinglines;
  if (field_ != nullptr && field_->database != nullptr && !field_->database->referenceValuesReady)
    personality.refCornerSpeed = 0.0f;
  maxSpeedSeen = 10.0f;
  personality.slumpRate = 0.0f;
  dt = 0.025f;
  ClearLookAhead();
  passingParams = {0.8f, 0.8f, 3.0f, 1.0f, 2.0f};
  if (drivingLines > 1) {
    passingParams[0] = 2.0f;
    passingParams[1] = 0.8f;
    passingParams[2] = 1.0f;
  }
  lastPhase = 0;
  steer = 0.0f;
  targetSpeed = 999999.0f;
  speedHint = kNoSpeedHint;
  personality.speedFactor = 1.0f;
  SetWantedBranch(0);
  branchId = 0;
  personality.aggression = 1.0f;
  if (field_ != nullptr) lineSeed = 2 + field_->rand.Next() % 8;
  nextTickAt = -1.0f;
  SetState(AIState::Idle);
  if (field_ != nullptr) field_->gridSpread = false;
  if (reload) {
    DriverRace plainRace;
    DriverRace& race = race_ != nullptr ? *race_ : plainRace;
    garageLeaveAt = 0.0f;
    LoadPersonality(race.DriverName());
    HandleEvent(AIEvent::Reset);
    lastPhase = 0;
    if (field_ != nullptr && field_->database != nullptr) {
      const std::int32_t first = field_->database->firstPitSpotBranch;
      // Box numbers count from 1, the boxes' branches from the first one.
      garageBranch = IsSafetyCar() ? first + 1 : race.PitBoxNumber() - 1 + first;
    }
    FindGarageWaypoint();
    if (vehicle != nullptr && vehicle->ControlKind() == 1) {
      runEndAt = FLT_MAX;
      if (field_ != nullptr && field_->database != nullptr)
        vehicle->SetPerformanceScale(field_->database->strengthAdjust);
    }
    PlanPitStrategy();
  }
  passingParams[3] = 4.0f - personality.aggression;
}

void AIDriver::InitForControl() {
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  const float t = field_ != nullptr ? field_->now : now;
  if (field_ != nullptr && field_->database != nullptr) field_->aiSpec = field_->database->AISpec;
  // The car's own size, where it can tell, in place of the defaults.
  if (vehicle != nullptr) vehicle->Size(carLength, carWidth);
  preferredLine = 8;
  learnGoal = 0.0f;
  learnError = 0.0f;
  lineChangeUntil = t;
  noLineChangeUntil = t;
  lineRetryTime = 0.0f;
  catchUpUntil = 0.0f;
  launchToggleAt = 0.0f;
  launchToggledAt = 0.0f;
  replaceAt = 0.0f;
  leftSqueezeUntil = -1.0f;
  rightSqueezeUntil = -1.0f;
  tractionHoldUntil = 0.0f;
  tractionCheckFrom = 0.0f;
  const float hold = field_ != nullptr ? field_->startHoldDistance : 50.0f;
  adjustHoldDistance = 2.0f * hold;
  raceStartFlag = 0;
  turnOffsetUntil = -1.0f;
  softBrakeUntil = -1.0f;
  throttleHalfUntil = -1.0f;
  brakeHalfUntil = -1.0f;
  if (field_ != nullptr) {
    const float mistakes = field_->aiMistakes;
    nextMistakeAt = mistakes <= 0.01f ? t : t + static_cast<float>(field_->rand.Next() % 30) + 30.0f / mistakes;
  }
  for (NearCar& n : near) n = NearCar{};
  ResetFollowing(t);
  const bool fromStart = (field_ != nullptr && field_->IsRace()) || garageWaypoint == nullptr;
  branchId = fromStart ? 0 : garageWaypoint->branchId;
  prevBranchId = branchId;
  SetState(AIState::Idle);
  // Taken at its start spot, the car heads for no grid spot and no branch.
  ForgetGridSpot();
  lineCode = 8;
  HandleEvent(AIEvent::Reset);
  race.ClearControlState();
  limitSpeed = kNoCap;
  if (vehicle != nullptr)
    for (int w = 0; w < 4; ++w) tyrePitThreshold[static_cast<std::size_t>(w)] = vehicle->TyrePitThreshold(w);
  cornerSpeed = 0.0f;
  obstacleWaypoint = nullptr;
  obstacleMin = 1.0f;
  obstacleMax = -1.0f;
}
