// The reactions to the five nearest cars: their geometry each step, which
// to ignore, squeezes from the side, free road on each side, the car to
// follow under a pending yellow, and the hand-over of a car ahead to the
// pass decision.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/passing/nearcontext.h"
#include "ai/ring/lookaheadpoints.h"
#include "ai/ring/nearcargeometry.h"
#include "ai/states/aistate.h"
#include "ai/waypoint.h"

using NearReaction::CapSpeed;
using NearReaction::LowerMax;
using NearReaction::RaiseMin;
using NearReaction::kSideAir;

namespace {

// Where the other car stands relative to this one.
enum Class : std::int32_t { kBeside = 0, kAlongside = 1, kAhead = 2, kBehind = 3 };

// The free road on one side: ahead when the other car is ahead, behind when
// it is behind; 0 when it overlaps.
void NarrowFreeRoad(float gap, float otherLength, float ownLength, float& ahead, float& behind) {
  if (gap > 0.0f) ahead = gap > otherLength ? std::min(ahead, gap - otherLength) : 0.0f;
  else if (gap < 0.0f) behind = gap < -ownLength ? std::min(behind, -gap - ownLength) : 0.0f;
}

}  // namespace

bool AIDriver::IsPlayerVehicle() const { return race_ != nullptr && race_->IsLocalPlayer(); }

void AIDriver::ReactToNearCars() {
  if (vehicle == nullptr || field_ == nullptr) return;
  if (passSideUntil < now) passSide = 0;
  reachedWaypoint = lookAhead[0] != reactionWaypoint;
  reactionWaypoint = lookAhead[0];

  const Vector3 position = vehicle->Position();
  const Vector3 velocity = vehicle->Velocity();
  const float lead = state == AIState::ToPitEntry ? 1.0f : 0.0f;
  LookAheadPoints points;
  points.Fill(lookAhead);
  for (NearCar& e : near) {
    const AIDriver* o = field_->Driver(e.other);
    if (o == nullptr || o->vehicle == nullptr) continue;
    // An entry already ignored skips the spot tests, unless asking for the
    // car's spots would first give it a garage (a car without a pit group).
    const bool ignored = !(e.distSq < NearCar::kIgnoredDistSq);
    const auto spotsSettled = [o] { return o->race_ != nullptr && o->race_->HasPitGroup(); };
    if ((!ignored || !spotsSettled()) && (o->AtGarageSpot() || o->AtPitSpot())) e.distSq = NearCar::kIgnoredDistSq;
    if (!(e.distSq < NearCar::kIgnoredDistSq)) continue;
    const Vector3 p = o->vehicle->Position();
    e.otherWaypoint = FindWaypointNear(points, p);
    if (e.otherWaypoint == nullptr) {
      e.distSq = NearCar::kIgnoredDistSq;
      continue;
    }
    NearCarGeometry::AgainstWaypoint(e, *e.otherWaypoint, p, o->vehicle->Velocity(), o->vehicle->Acceleration(), lead);
    NearCarGeometry::AlongDirection(e, velocity.x, velocity.z, speed, o->vehicle->Velocity(), o->lateralRate,
                                    o->speedTrend);
    NearCarGeometry::SamplePoints(e, heading.x, heading.z, position.x, position.z, p);
    e.otherPathLateral -= lateral;
    e.otherLateral = e.sampleLateral;
    e.gap = e.sampleLongitudinal;
    // A car well behind and dropping back does not matter this step.
    if (e.gap < -7.0f && e.closing < 0.0f) e.distSq = NearCar::kIgnoredDistSq;
    if (branchId == 1 && o->branchId == 0) e.otherPathLateral = e.otherLateral;
  }

  if (lateralMin > lateralMax) {
    lateralMax = headingLateral + 2.0f;
    lateralMin = headingLateral - 2.0f;
  }
  squeezeCount = 0;
  const bool leftSqueeze = now < leftSqueezeUntil;
  const bool rightSqueeze = now < rightSqueezeUntil;
  if (leftSqueeze && rightSqueeze && squeezeMax < squeezeMin) squeezeMin = squeezeMax = 0.5f * (squeezeMin + squeezeMax);
  queueDepth = 0;
  if (leftSqueeze) RaiseMin(*this, squeezeMin);
  if (rightSqueeze) LowerMax(*this, squeezeMax);
  if (drivingLines > 1) {
    prevFreeAheadRight = freeAheadRight;
    prevFreeBehindRight = freeBehindRight;
    prevFreeAheadLeft = freeAheadLeft;
    prevFreeBehindLeft = freeBehindLeft;
    freeAheadRight = freeBehindRight = freeAheadLeft = freeBehindLeft = kFreeRoad;
  }
  for (std::int32_t i = 0; i < kNearCars; ++i) ReactToNearCar(i);
  if (now > sideBySideUntil) sideBySideRecord = nullptr;
}

void AIDriver::ReactToNearCar(std::int32_t index) {
  NearCar& e = near[static_cast<std::size_t>(index)];
  if (!(e.distSq < NearCar::kIgnoredDistSq) || e.other < 0 || e.other >= kSafetyCarId) return;
  AIDriver* o = field_->Driver(e.other);
  if (o == nullptr || o->vehicle == nullptr) return;
  Rival& r = rivals[static_cast<std::size_t>(e.other)];

  if (o->state == AIState::ToPitEntry && state != AIState::ToPitEntry) {
    preferredLine = 9;
    preferredLineDrawAt = now + 90.0f;
  }
  switch (state) {
    case AIState::CautionToPits:
    case AIState::FormationRolling:
    case AIState::CautionSecondLine:
    case AIState::CautionFirstLine:
      ReactToCarAhead(index);
      return;
    case AIState::FormationToLine:
    case AIState::FormationToGridSpot:
      return;
    default:
      break;
  }
  const Waypoint* w = e.otherWaypoint;
  const Waypoint* current = lookAhead[0];
  if (w == nullptr || current == nullptr) return;
  r.lastOtherSpeed = e.otherSpeed;
  r.lastGap = e.gap;

  // Relevance: a car on a stretch heading elsewhere, too far along the lap
  // for the speeds involved, or off the road is left alone.
  NearContext c;
  c.index = index;
  c.record = &e;
  c.other = o;
  c.rival = &r;
  c.waypoint = w;
  c.halfWidths = 0.5f * (o->carWidth + carWidth);
  c.otherLength = o->carLength;
  c.ownLength = carLength;
  c.aggression = personality.aggression;
  const float h = c.halfWidths;
  const float a = c.aggression;
  c.clearance = 1.5f * h + 1.0f - a + 10.0f * std::fabs(w->lineLatCurvature);
  c.leastClearance = 1.5f * h - a;
  if (std::fabs(AngleDifference(current->heading, w->heading)) > 0.8f) return;
  c.lapGap = LapGapToWaypoint(w);
  if (c.lapGap > 0.0f) c.lapGap = std::max(0.0f, c.lapGap - stepDistance);
  c.reach = std::max(20.0f - 10.0f * a,
                     (2.0f - a) * (1.0f - 1.3f * (e.otherSpeed - speed)) *
                             std::max(1.0f, (125.0f - c.lapGap) * speed * 0.00056f) +
                         2.0f * static_cast<float>(o->squeezeCount) + 0.15f * speed + 5.0f * (2.0f - a));
  if (c.lapGap > 1.75f * c.reach) return;
  c.otherAtWaypoint = (o->vehicle->Position() - w->linePoint).Dot(w->perp);
  c.relative = c.otherAtWaypoint - lateral;
  if (!NearReaction::OnRoadAt(*w, c.otherAtWaypoint) || !std::isfinite(c.relative)) return;
  c.across = e.otherLateral;
  c.lateralWeight = o->lateralOverride != 0.0f ? 2.0f : 0.0f;

  const float lm = c.ownLength;
  const float lo = c.otherLength;
  const float gap = e.gap;
  const float z = c.across;
  std::int32_t cls = kBehind;
  if (gap > -lm && gap <= 0.0f) {
    cls = kAlongside;
    // A human level with this car is left to keep its line: it counts as
    // behind until clearly back.
    if (o->IsPlayerVehicle() && !(gap < -0.8f * a * lm)) cls = kBehind;
  } else if (gap >= 0.0f && gap <= lo) {
    cls = std::fabs(z) < 0.6f * h ? kAhead : kBeside;
  } else if (gap > lo) {
    cls = kAhead;
  }

  // A car alongside passes its squeeze on, so a whole row of cars side by
  // side keeps squeezed together.
  if (r.alongside != 0 && std::fabs(gap) > lo + passingParams[3]) r.alongside = 0;
  if (r.alongside != 0) {
    if (z > 0.25f * h && z < 2.75f * h) rightSqueezeUntil = std::max(now, o->rightSqueezeUntil) + 1.0f;
    else if (z > -2.75f * h && z < -0.25f * h) leftSqueezeUntil = std::max(now, o->leftSqueezeUntil) + 1.0f;
  }

  if (drivingLines > 1 && std::fabs(z) > 0.75f * h && std::fabs(z) < 7.0f) {
    if (z > 0.5f) NarrowFreeRoad(gap, lo, lm, freeAheadRight, freeBehindRight);
    else if (z < -0.5f) NarrowFreeRoad(gap, lo, lm, freeAheadLeft, freeBehindLeft);
  }

  const bool frozenYellow = field_->yellowState == 1 && field_->freezeOrder;
  switch (cls) {
    case kAlongside: {
      r.alongside = 1;
      c.relative = c.relative >= 0.0f ? std::min(c.relative, z) : std::max(c.relative, z);
      if (followTarget == &r && pitApproach == 0) FollowCar(index, 2.0f, c.lateralWeight, false);
      if (NearReaction::OnRoadAt(*w, c.relative + lateral))
        CapSpeed(*this, std::fabs(c.relative) * 1.25f + e.closing + speed + 10.0f, false);
      KeepSide(c, c.relative, false);
      break;
    }
    case kBeside:
      if (frozenYellow && followTarget == nullptr) followTarget = &r;
      r.alongside = 1;
      if (followTarget == &r || pitApproach == 1) FollowCar(index, 2.0f, c.lateralWeight, false);
      c.relative = z;
      KeepSide(c, z, true);
      break;
    case kBehind:
      r.passDecision = Rival::kNoPass;
      if (followTarget == &r && branchId != 1) FollowCar(index, 2.0f, 0.0f, false);
      break;
    default:
      ReactToCarInFront(c);
      break;
  }
  r.lastClass = cls;
}

void AIDriver::KeepSide(NearContext& c, float band, bool beside) {
  const AIDriver& o = *c.other;
  const float h = c.halfWidths;
  const float k = c.clearance;
  const float z = c.across;
  const float p = c.otherAtWaypoint;
  const float otherSpeed = c.record->otherSpeed;
  if (z >= 0.0f) {
    if (!(band > 0.5f * h && band < 2.75f * h)) return;
    rightSqueezeUntil = std::max(now, o.rightSqueezeUntil) + 1.0f;
    if (drivingLines == 2) {
      ChangeLine(7, 0.005f, true, 5.0f);
    } else if (drivingLines == 1) {
      // The clearance shrinks with the room on this car's far side, never
      // below the two half-widths and some air: a car pressed to the edge
      // would otherwise aim into the other's flank.
      const float bound = p - std::max(k * roomLeft, h + kSideAir);
      LowerMax(*this, bound);
      // No room to go beside it: stay level or drop back.
      if (beside && bound < edgeLeft) CapSpeed(*this, otherSpeed - 0.2f, false);
    } else {
      const std::int32_t line = o.NearestLineCode(true);
      if (line == 9 && lineCode > 7) ChangeLine(7, 0.0075f, false, 20.0f);
      else if (line == 10 && lineCode > 9) ChangeLine(9, 0.0075f, false, 20.0f);
    }
    squeezeMax = lateralMax;
    const float smooth = z + lateral - lateralWanted;
    if (std::isfinite(smooth)) lateralSmooth = std::min(lateralSmooth, smooth);
  } else {
    if (!(band > -2.75f * h && band < -0.5f * h)) return;
    leftSqueezeUntil = std::max(now, o.leftSqueezeUntil) + 1.0f;
    if (drivingLines == 2) {
      ChangeLine(9, 0.005f, true, 5.0f);
    } else if (drivingLines == 1) {
      const float bound = p + std::max(k * roomRight, h + kSideAir);
      RaiseMin(*this, bound);
      if (beside && bound > edgeRight) CapSpeed(*this, otherSpeed - 0.2f, false);
    } else {
      const std::int32_t line = o.NearestLineCode(true);
      if (line == 7 && lineCode < 9) ChangeLine(9, 0.0075f, false, 20.0f);
      else if (line == 9 && lineCode < 10) ChangeLine(10, 0.0075f, false, 20.0f);
    }
    squeezeMin = lateralMin;
    const float smooth = z + lateral - lateralWanted;
    if (std::isfinite(smooth)) lateralSmooth = std::max(lateralSmooth, smooth);
  }
}
