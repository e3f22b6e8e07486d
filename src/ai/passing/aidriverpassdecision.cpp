// The car ahead: whether this car can pass it and on which side, the pass
// itself, and otherwise following it, running beside another car and
// moving over to overtake on a track with more than one driving line. The
// decision is kept per rival and looked at again at most once a waypoint.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/passing/nearcontext.h"
#include "ai/states/aistate.h"
#include "ai/waypoint.h"

using NearReaction::CapSpeed;
using NearReaction::LowerMax;
using NearReaction::RaiseMin;
using NearReaction::kSideAir;

namespace {

// Until a passing car is out of line with the car it passes (their sides
// kSideAir apart), it keeps this much road (metres) between its nose and
// the other car's tail.
constexpr float kPassTailRoom = 1.0f;

// The longest a decided pass may take to pull out of line with the other
// car (seconds) before it is looked at again like any other: a car at
// speed steers out over two to four seconds, and until it is out it holds
// back behind the other's tail, so a look at its closing speed in between
// would always drop the pass.
constexpr float kPullOutLimit = 4.0f;

// Whether a car still behind another (gap ahead positive) is in line with
// it: their sides less than kSideAir apart.
bool InLineBehind(float gap, float across, float halfWidths) {
  return gap > 0.0f && std::fabs(across) < halfWidths + kSideAir;
}

// The closing speed this car's means give it over the other's: 2 x (own
// figure / other's) - 1, no advantage (1) when the other's figure is not
// positive.
float ClosingMeans(float own, float other) { return other > 0.0f ? 2.0f * (own / other) - 1.0f : 1.0f; }

// The lane (whole metres from the racing line) of an offset.
std::int32_t LaneOf(float offset) {
  return std::isfinite(offset) ? static_cast<std::int32_t>(std::clamp(offset, -100.0f, 100.0f)) : 0;
}

}  // namespace

void AIDriver::ReactToCarInFront(NearContext& c) {
  NearCar& e = *c.record;
  AIDriver& o = *c.other;
  Rival& r = *c.rival;
  const float a = c.aggression;
  if (field_->yellowState == 1 && field_->freezeOrder && followTarget == nullptr) followTarget = &r;
  if (followTarget == &r || pitApproach == 1) FollowCar(c.index, 2.0f, c.lateralWeight, true);

  e.closing = e.otherSpeed - speed;
  const float toMakeUp = e.gap - 0.6f * a * c.otherLength;

  // The car's means to pass.
  const float own = vehicle->PerformanceFigure();
  const float other = o.vehicle->PerformanceFigure();
  const bool attempt = now < r.passAttemptAt;
  bool canPass = own * 0.96f > other ||
                 (own * 0.99f > other && personality.speedFactor * 0.92f > o.personality.speedFactor) || attempt ||
                 (o.IsPlayerVehicle() && o.pathSpeed < o.cornerSpeed);
  const float required = attempt ? 5.0f : ClosingMeans(own, other);

  // How fast it closes in, and where the other car will be when caught.
  float approach = 0.5f * (speed + std::min(speed, c.waypoint->plannedSpeed + speedMargin)) - e.otherSpeed;
  if (state == AIState::ToPitEntry) approach = std::max(0.0f, approach - 3.0f);
  if (drivingLines > 1 && approach > 0.0001f) approach -= 0.25f * vehicle->AirflowGain();
  if (approach > 0.001f && toMakeUp / approach < 1.0f) {
    const float moved = c.otherAtWaypoint + toMakeUp / approach * e.lateralSpeed;
    if (std::isfinite(moved)) {
      c.otherAtWaypoint = moved;
      c.relative = moved - lateral;
    }
  }
  canPass = canPass && speedMargin >= 5.0f && approach >= -0.1f;

  if ((r.passDecision == Rival::kStayBehind && (canPass || e.closing < 0.0f)) || r.passDecision == Rival::kNoDecision ||
      r.passDecision == Rival::kNoPass)
    r.decisionAt = -1.0f;
  const bool pullingOut = (r.passDecision == Rival::kPassRight || r.passDecision == Rival::kPassLeft) &&
                          now < r.pullOutUntil && InLineBehind(e.gap, c.across, c.halfWidths);
  if (r.decisionAt < 0.0f || (reachedWaypoint && now > r.decisionAt && !pullingOut))
    r.passDecision = DecidePass(c, approach, required, canPass);

  // Overrides.
  if (field_->yellowState == 1 && field_->freezeOrder && e.otherSpeed > 10.0f) r.passDecision = Rival::kStayBehind;
  const bool passing = r.passDecision == Rival::kPassRight || r.passDecision == Rival::kPassLeft;
  if (passing && state == AIState::PitLane && 0.5f * speed > -e.closing) r.passDecision = Rival::kStayBehind;
  if (drivingLines > 1 && !o.IsPlayerVehicle() && !canPass && personality.speedFactor > o.personality.speedFactor &&
      std::fabs(c.across) < 2.0f)
    r.passDecision = Rival::kStayBehind;

  if (r.passDecision == Rival::kPassRight || r.passDecision == Rival::kPassLeft) ExecutePass(c);
  if (r.passDecision == Rival::kStayBehind) StayBehind(c);
}

std::int32_t AIDriver::DecidePass(NearContext& c, float approach, float required, bool canPass) {
  const NearCar& e = *c.record;
  const AIDriver& o = *c.other;
  Rival& r = *c.rival;
  const float p = c.otherAtWaypoint;
  const float s = c.relative;
  const float k = c.clearance;
  const float toMakeUp = e.gap - 0.6f * c.aggression * c.otherLength;

  if (approach > 0.0f && r.maxPressure > 0.1f && (lastSpeedStep < -15.0 || slowerWaypoint != nullptr))
    approach = 0.5f * (approach + std::min(r.maxPressure, speedMargin));
  r.decisionAt = now + 1.0f;
  if (state == AIState::Racing && branchId == 1) approach *= 0.75f;

  // Room on each side of the other car along the road ahead; none on a
  // side where a third car sits level with this one.
  const float leftPoint = std::min(p - k, lateral);
  const float rightPoint = std::max(p + k, lateral);
  float roomLeftAhead = 550.0f;
  float roomRightAhead = 550.0f;
  if (NearReaction::OnRoadAt(*c.waypoint, p)) {
    roomLeftAhead = lookAhead[0]->LaneClearance(LaneOf(leftPoint));
    roomRightAhead = lookAhead[0]->LaneClearance(LaneOf(rightPoint));
  }
  for (std::int32_t j = 0; j < kNearCars; ++j) {
    const NearCar& third = near[static_cast<std::size_t>(j)];
    if (j == c.index || third.other < 0 || !(third.distSq < NearCar::kIgnoredDistSq)) continue;
    if (!(std::fabs(third.gap) < c.ownLength)) continue;
    if (third.otherLateral < 0.0f && third.otherLateral > leftPoint - lateral) roomLeftAhead = 0.0f;
    if (third.otherLateral > 0.0f && third.otherLateral < rightPoint - lateral) roomRightAhead = 0.0f;
  }

  float freeLeft = 0.0f;
  float freeRight = 0.0f;
  float needed = approach;
  if (!o.IsPlayerVehicle() || o.refSpeedRatio > 0.4f) {
    const float inHand = std::max(0.0f, 1.0f - std::max(frontGrip, rearGrip));
    freeLeft = roomLeftAhead - std::max(0.0f, o.leftSqueezeUntil - now) * 75.0f;
    if (s < 0.0f) freeLeft *= 1.0f - std::min(4.5f, -s) * 0.2222f;
    freeRight = roomRightAhead - std::max(0.0f, o.rightSqueezeUntil - now) * 75.0f;
    if (s > 0.0f) freeRight *= 1.0f - std::min(4.5f, s) * 0.2222f;
    freeLeft *= inHand;
    freeRight *= inHand;
    if (drivingLines == 1) {
      if (turnCorrection < -0.05f) freeRight *= 0.4f;
      if (turnCorrection > 0.05f) freeLeft *= 0.4f;
    }
    if (now < leftSqueezeUntil && s > -2.0f) freeLeft = 0.0f;
    if (now < rightSqueezeUntil && s < 2.0f) freeRight = 0.0f;
    if (canPass) needed = std::max(approach, required);
  } else {
    // A local player crawling on the track is passed with room to spare.
    const float extra = (1.0f - o.refSpeedRatio) * 200.0f;
    freeLeft = extra + roomLeftAhead;
    freeRight = extra + roomRightAhead;
    needed = std::max(approach, 5.0f);
  }
  if (now < o.leftSqueezeUntil || now < o.rightSqueezeUntil) {
    freeLeft *= 0.5f;
    freeRight *= 0.5f;
  }
  if (state == AIState::PitLane || (pitApproach != 0 && branchId == 1)) {
    freeLeft *= 0.25f;
    freeRight *= 0.25f;
    // Never past a car on the side of its own garage.
    if (garageWaypoint == nullptr) {
      freeLeft -= 400.0f;
      freeRight -= 400.0f;
    } else if (garageWaypoint->lineLatDry < 0.0f) {
      freeLeft -= 1000.0f;
    } else {
      freeRight -= 1000.0f;
    }
  }

  const float c0 = c.leastClearance;
  const float rightTime = needed > 0.001f ? (toMakeUp + std::max(0.0f, s + c0)) / needed : -1.0f;
  const bool right = rightTime > 0.0f && rightTime < 3.5f && freeRight > 10.0f &&
                     rightTime < freeRight / std::max(0.001f, speed - s);
  const float leftTime = needed > 0.001f ? (toMakeUp + std::max(0.0f, c0 - s)) / needed : -1.0f;
  const bool left = leftTime < 3.5f && freeLeft > 0.0f && leftTime > 0.0f &&
                    leftTime < freeLeft / std::max(0.001f, s + speed);
  if (right || left) {
    if (r.passDecision != Rival::kPassRight && r.passDecision != Rival::kPassLeft) r.pullOutUntil = now + kPullOutLimit;
    r.decisionAt = now + 5.0f * c.aggression;
    return left && (!right || freeLeft > freeRight) ? Rival::kPassLeft : Rival::kPassRight;
  }
  return c.lapGap < c.reach || o.squeezeCount > 2 ? Rival::kStayBehind : Rival::kNoPass;
}

void AIDriver::ExecutePass(NearContext& c) {
  NearCar& e = *c.record;
  AIDriver& o = *c.other;
  Rival& r = *c.rival;
  const bool right = r.passDecision == Rival::kPassRight;
  const std::int32_t side = right ? 1 : -1;
  const float s = c.relative;
  const float k = c.clearance;
  if (drivingLines > 1 && e.closing > 1.0f) r.decisionAt = -1.0f;
  passSide = side;
  passSideUntil = now + c.aggression + 1.0f;

  // The first car to claim a side this step has it; a later one stays
  // behind and looks again in a second.
  const auto claim = [&] {
    if (o.passSideClaim == side) {
      r.passDecision = Rival::kStayBehind;
      r.decisionAt = now + 1.0f;
    } else {
      passSideClaim = side;
    }
  };
  if (!right) o.YieldTo(slotId, Rival::kPassLeft);
  claim();
  if (NearReaction::OnRoadAt(*e.otherWaypoint, s + lateral)) {
    float target = 0.0f;
    if (c.otherLength * (1.0f - 0.5f * e.closing) < e.gap) {
      target = e.otherSpeed + std::max(10.0f, 0.5f * e.gap);
    } else if (right) {
      target = e.otherSpeed + std::max(0.0f, -s / k) * (e.gap + 10.0f) + 1.0f;
    } else {
      target = e.otherSpeed + std::max(0.0f, s / k) * (0.5f * e.gap + 10.0f) + 1.0f;
    }
    CapSpeed(*this, target, true);
  }
  // Still behind the other car and not yet out of line with it: the pass
  // pulls out before it closes on the other car's tail, and meanwhile holds
  // back to kPassTailRoom behind it; while the other car slows it also
  // follows it as a car staying behind would, with that room for its
  // margin, so that it can still stop behind it.
  if (InLineBehind(e.gap, c.across, c.halfWidths)) {
    const float behind = e.gap - 0.5f * (c.otherLength + c.ownLength);
    CapSpeed(*this, e.otherSpeed + (behind - kPassTailRoom), true);
    if (e.closing < 0.0f) FollowCar(c.index, kPassTailRoom, 0.0f, true);
  }
  if (right) o.YieldTo(slotId, Rival::kPassRight);
  if (right) {
    if (RaiseMin(*this, s + lateral + k) != 0) ++squeezeCount;
    if (roomRight < 0.6f) r.decisionAt = -1.0f;
  } else {
    if (LowerMax(*this, s + lateral - k) != 0) ++squeezeCount;
    if (roomLeft < 0.6f) r.decisionAt = -1.0f;
  }
}

void AIDriver::StayBehind(NearContext& c) {
  NearCar& e = *c.record;
  AIDriver& o = *c.other;
  Rival& r = *c.rival;
  const float a = c.aggression;
  const float lo = c.otherLength;
  const float z = c.across;
  const bool follows = followTarget == &r || pitApproach == 1;
  if (state == AIState::PitLane && branchId == 1) {
    if (follows) FollowCar(c.index, 2.0f, c.lateralWeight, false);
    if (std::fabs(z) < 1.5f) {
      e.gap = std::max(e.gap, PathGapToWaypoint(e.otherWaypoint));
      r.passAttemptAt = -1.0f;
      r.heldUntil = -1.0f;
      CapSpeed(*this, e.gap - 7.0f + e.otherSpeed, false);
    }
    return;
  }
  r.passAttemptAt = -1.0f;
  const float refCorner = personality.refCornerSpeed;
  const float margin = std::min(1.0f, std::max(0.0f, speed - 0.5f * refCorner) / std::max(1.5f * refCorner, 1.0f)) *
                       passingParams[3];
  if (drivingLines == 1) {
    FollowCar(c.index, margin, 1.0f, true);
    return;
  }

  // The speed that keeps this car behind, easing off the more the other
  // car sits off this car's line.
  float x = e.gap - ((r.laneChoice == 2 ? -0.15f : margin) +
                     lo * ((1.05f - a) * static_cast<float>(o.queueDepth) + 1.0f));
  x = x > 0.0f ? e.otherAccel + 0.25f * x : 0.5f * x;
  const float offLine = std::min(1.0f, std::max(0.0f, std::fabs(z) - 1.5f) * 0.6667f);
  float keep = (x + speed + e.closing) * (1.0f - offLine) + offLine * (speed + 10.0f);
  if (branchId != 1) {
    const float coasting = std::max(0.05f, vehicle->DragDeceleration());
    keep = std::max(keep, speed - 2.0f * coasting * dt);
  }
  if (state == AIState::ToPitEntry && speed > keep) queueDepth = std::max(queueDepth, o.queueDepth + 1);
  CapSpeed(*this, keep, false);
  r.pressureUntil += std::max(accelCapability, 0.1f) * 0.5f > keep - speed ? dt : -dt;

  // Switching partners: the car beside which this one would rather run.
  const float delay = followLineDelay;
  bool switched = false;
  if (sideBySideRecord != nullptr && now > partnerSwitchAt && r.lastGap < 20.0f) {
    const float e1 = std::max(1.0f, lo - 1.0f);
    const float stickiness = field_->database != nullptr ? field_->database->AIDraftStickiness : 0.0f;
    const Rival& partner = *sideBySideRecord;
    const float mine = 1.5f * r.lastOtherSpeed - std::max(0.0f, r.lastGap - lo) / e1;
    const float kept = 1.5f * partner.lastOtherSpeed + stickiness - std::max(0.0f, partner.lastGap - lo) / e1;
    if (mine > kept) {
      sideBySideRecord = nullptr;
      partnerSwitchAt = now + 2.5f;
      followLineDelay = 0.5f * dt;
      switched = true;
    }
  }

  if (state == AIState::Racing && now > laneMoveHoldUntil) {
    if (sideBySideRecord == nullptr) {
      if (e.gap < 20.0f) {
        sideBySideRecord = SideBySide(c.index, 0.0075f) ? &r : nullptr;
        sideBySideUntil = now + 0.5f;
        r.pressureUntil = 0.0f;
        humanLateral.fill(e.otherPathLateral);
        humanLateralIndex = 0;
        r.laneChoice = field_->rand.Next() % 100 == 0 ? 2 : 1;
      }
    } else if (sideBySideRecord == &r && e.gap < 25.0f) {
      sideBySideUntil = now + 0.5f;
      const bool toPits = o.state == AIState::ToPitEntry;
      bool overtake = (personality.speedFactor * 0.94f > o.personality.speedFactor && e.gap < 15.0f) || toPits;
      if (overtake && !toPits) {
        // Only with a car behind in this car's line to keep the place from.
        overtake = std::any_of(near.begin(), near.end(), [](const NearCar& n) {
          return n.other >= 0 && n.gap < -5.0f && std::fabs(n.otherLateral) < 2.0f;
        });
      }
      if (overtake) {
        std::int32_t line = 0;
        switch (o.NearestLineCode(false)) {
          case 8: line = leftAllowed != 0 ? 7 : (rightAllowed != 0 ? 9 : 0); break;
          case 7:
          case 10: line = 9; break;
          case 9: line = 7; break;
          default: break;
        }
        if (line != 0 && ChangeLine(line, 0.0075f, false, 20.0f)) laneMoveHoldUntil = now + 10.0f;
      } else if (!SideBySide(c.index, 0.0075f)) {
        sideBySideRecord = nullptr;
      }
    }
  }
  if (switched && state == AIState::Racing) followLineDelay = delay;
}
