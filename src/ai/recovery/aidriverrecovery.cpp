// The last driving step of each AI update: may the car move left or right,
// should it drift back to the line it likes, and is it spun, stopped away
// from its line or stuck so that it must find its way back.
//
// A recovery is a line code below the driving lines (recoverylines.h): the
// car decides how to get going (Decide), turns round reversing (TurnRound),
// backs off when stuck (ReverseOut), stops (StopThenRejoin) and rejoins on
// the outer line nearest to it; the line choice then takes it back to its
// preferred line. On a track with one driving line every code chosen here
// becomes the racing line (SelectLine), so there a spin only costs a gear
// and a stuck car backs off and then drives on.
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/recovery/recoverylines.h"
#include "ai/states/aistate.h"
#include "ai/waypoint.h"

namespace {

// The yaw a car has when it points along `direction` on the ground plane.
float YawOf(const Vector3& direction) { return std::atan2(-direction.x, -direction.z); }

// How far (radians, -pi..pi) a direction turns away from the car's yaw;
// 0 for a zero direction.
float AwayFromYaw(float yaw, const Vector3& direction) {
  if (direction.x == 0.0f && direction.z == 0.0f) return 0.0f;
  return AngleDifference(yaw, YawOf(direction));
}

// The rear wheels grip again (both near full traction).
bool RearWheelsGrip(const DriverCar& car) { return car.TractionRatio(2) > 0.9f && car.TractionRatio(3) > 0.9f; }

// The preferred line the car heads for now: between the two outer lanes
// it goes by the middle lane first.
std::int32_t NextLineTowards(std::int32_t preferred, std::int32_t current) {
  if ((preferred == 7 && current == 10) || (preferred == 10 && current == 7)) return 9;
  return preferred;
}

}  // namespace

void AIDriver::CheckRecovery() {
  if (vehicle == nullptr || field_ == nullptr) return;
  const bool backAtSpeed = (now - lastAtSpeedTime < 0.5f && refSpeedRatio > 0.75f) || speed > 50.0f;
  if (field_->yellowState != 1) followTarget = nullptr;
  leftAllowed = now > leftSqueezeUntil ? 1 : 0;
  rightAllowed = now > rightSqueezeUntil ? 1 : 0;

  if (state == AIState::Racing && branchId == 1) preferredLine = 7;
  // A car in a recovery keeps its recovery code: the drift to the
  // preferred line starts once it is back on a driving line.
  if (state == AIState::Racing && lineCode >= RecoveryLine::FirstDrivingLine) {
    if (preferredLine != lineCode && now > preferredLineFrom) {
      const std::int32_t line = NextLineTowards(preferredLine, lineCode);
      const bool free = passSide == 0 && now > lineChangeUntil && sideBySideRecord == nullptr && now > laneMoveHoldUntil;
      const bool sideAllowed = line > lineCode ? rightAllowed != 0 : leftAllowed != 0;
      if (free && line != lineCode && sideAllowed) ChangeLine(line, 0.0005f, false, 5.0f);
    }
  }
  if (drivingLines > 1 && state == AIState::ToPitEntry && lineCode != 7) ChangeLine(7, 0.005f, true, 5.0f);

  switch (lineCode) {
    case RecoveryLine::Decide:
    case RecoveryLine::TurnRound:
      Recover();
      break;
    case RecoveryLine::Rejoin:
      recovering = 1;
      Rejoin();
      return;
    case RecoveryLine::ReverseOut:
      HoldRecoveryStrip();
      CheckStuck();
      break;
    case RecoveryLine::StopThenRejoin:
      recovering = 1;
      steer = 0.0f;
      brake = 1.0f;
      throttle = 0.0f;
      if (speed < 0.2f) Rejoin();
      break;
    default:
      CheckStuck();
      break;
  }
  if (recovering != 0) {
    if (backAtSpeed)
      recovering = 0;
    else
      ReserveStrip(false);
  }
}

void AIDriver::HoldRecoveryStrip() {
  const Waypoint* w = lookAhead[0];
  if (w == nullptr || onRoad == 0 || vehicle == nullptr) return;
  const float least = field_ != nullptr && field_->database != nullptr ? field_->database->minRestrictionSpeed : 0.0f;
  const float along = vehicle->Velocity().Dot(w->lineDir);
  if (!std::isfinite(along)) return;
  pathSpeed = std::max(least, along);
  if (pathSpeed < cornerSpeed) ReserveStrip(false);
}

void AIDriver::Recover() {
  const Waypoint* w = lookAhead[0];
  if (w == nullptr || vehicle == nullptr) return;
  limitFlag = 1;
  const float yaw = vehicle->Yaw();
  if (lineCode == RecoveryLine::TurnRound) {
    if (std::fabs(AngleDifference(yaw, YawOf(w->lineDir))) < 0.5f) {
      SelectLine(RecoveryLine::Decide);
    } else if (now > recoveryUntil) {
      SelectLine(RecoveryLine::StopThenRejoin);
    } else if (std::fabs(lateral - LineOffset(lineCode, 0.0f, nullptr)) < 1.5f || onRoad == 0) {
      // Far enough across: stop the reverse before turning forwards.
      brake = 1.0f;
      if (speed < 4.0f || RearWheelsGrip(*vehicle)) SelectLine(RecoveryLine::StopThenRejoin);
    }
    // Reversing: the gear choice puts the car in reverse on this code.
    throttle = 1.0f;
  } else {
    if (speed < 4.0f || RearWheelsGrip(*vehicle)) {
      if (std::fabs(AwayFromYaw(yaw, vehicle->Velocity())) <= 1.5f) {
        SelectLine(RecoveryLine::Rejoin);
      } else if (std::fabs(AngleDifference(yaw, w->heading)) > 1.5f) {
        recoveryUntil = now + 3.0f;
        SelectLine(RecoveryLine::TurnRound);
      }
    }
    brake = 1.0f;
    throttle = 0.0f;
  }
  HoldRecoveryStrip();
}

void AIDriver::Rejoin() {
  HoldRecoveryStrip();
  const Waypoint* w = lookAhead[0];
  if (w == nullptr || state == AIState::Disabled) return;
  const float toLeft = std::fabs(lateral - (Lane(0, *w) - 3.5f));
  const float toRight = std::fabs(lateral - (Lane(1, *w) + 3.5f));
  SelectLine(toLeft > toRight ? 10 : 6);
  recoveryUntil = now + 2.0f;
}

void AIDriver::CheckStuck() {
  const Waypoint* w = lookAhead[0];
  if (w == nullptr || vehicle == nullptr) return;
  const Vector3 position = vehicle->Position();
  const float yaw = vehicle->Yaw();
  if (lineCode == RecoveryLine::ReverseOut) {
    spinCounter = 0;
    // Done once the car's back faces the line point it backs towards.
    const bool backFacesLine = std::fabs(AwayFromYaw(yaw, position - w->linePoint)) < 0.5f;
    if (backFacesLine || now > stuckCheckAt) {
      recoveryUntil = now + 2.0f;
      SelectLine(RecoveryLine::StopThenRejoin);
    }
  } else {
    const bool sliding = std::fabs(AwayFromYaw(yaw, vehicle->Velocity())) > 0.5f && speed > 0.5f;
    if (sliding)
      spinCounter += 5;
    else if (spinCounter > 0)
      --spinCounter;
    if (spinCounter > StuckLimit) {
      spinCounter = 0;
      const std::int32_t gear = vehicle->Gear();
      if (gear > 2) vehicle->RequestGear(gear - 1);
      SelectLine(RecoveryLine::Decide);
    }
  }
  // The 4 s count only while the car drives: after a pause (standing on
  // the grid until the green, held in a standing state) the watch starts
  // again from where the car is.
  const bool paused = now - stuckWatchedAt > 2.0f * dt + 0.001f;
  stuckWatchedAt = now;
  if (paused) {
    stuckCheckPos = position;
    stuckCheckAt = now + 4.0f;
    return;
  }
  if (now > stuckCheckAt) {
    const bool moved = (position - stuckCheckPos).Length() >= 1.0f;
    if (!moved && now > recoveryUntil)
      lineCode = lineCode == RecoveryLine::ReverseOut ? 6 : RecoveryLine::ReverseOut;
    stuckCheckPos = position;
    stuckCheckAt = now + 4.0f;
  }
}
