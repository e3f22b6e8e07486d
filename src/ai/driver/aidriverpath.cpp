// Path tracking: where each car is on the waypoint path, its look-ahead,
// the road around it, its reference speed and the laterals it can reach.
// Runs for every car on every AI step.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/driver/waypointsides.h"

namespace {

// Beyond this flat distance (squared) from its waypoint a car is searched anew.
constexpr float kRefindDistanceSq = 3200.0f;
// Caps the speed taken from the waypoint's radius, before the pit-lane and formation speeds can
// replace it.
constexpr float kMaxRefSpeed = 70.0f;

// Height is ignored, so a crest or dip can't trigger a new search. The result stays squared to
// match kRefindDistanceSq: 3200 is about 56.6 units.
float FlatDistanceSq(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// Where the line from `from` along `dir` crosses the lateral line through
// `base` along `across`, as an offset along `across` (ground plane); 0 when
// the two are parallel.
float CrossingOffset(const Vector3& from, float dirX, float dirZ, const Vector3& base, const Vector3& across) {
  // The length of `dir` cancels out, so a raw velocity serves as well as a unit heading. Example
  // in (x, z): from (0, 0), dir (0, -1), base (3, -10), across (1, 0) give denom 1 and t = -3,
  // which is the point (0, -10).
  const float denom = dirX * across.z - dirZ * across.x;
  if (std::fabs(denom) < 1e-6f) return 0.0f;
  const float rx = base.x - from.x;
  const float rz = base.z - from.z;
  // from + s dir = base + t across  =>  t = (r x dir) / (dir x across)
  return (rx * dirZ - rz * dirX) / denom;
}

}  // namespace

// Brings the path state up to date for one step. The result is false without a car, field,
// database or waypoint, and also for states 0 and 4 when an AI car gets to the end, although its
// tracking is complete by then.
bool AIDriver::TrackPath() {
  if (vehicle == nullptr || field_ == nullptr || field_->database == nullptr) return false;
  AIDatabase& db = *field_->database;
  DriverRace plainRace;
  // Without a race the garage calls below land on a local object that is dropped on return.
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  now = field_->now;
  dt = field_->dt;
  const Vector3 position = vehicle->Position();
  const Vector3 velocity = vehicle->Velocity();
  const float yaw = vehicle->Yaw();
  heading = {-std::sin(yaw), std::sin(vehicle->Pitch()), -std::cos(yaw)};
  // Must come before speed is overwritten, since UpdateReferenceSpeed takes speed - lastSpeed as
  // this step's gain.
  lastSpeed = speed;
  speed = velocity.Length();
  maxSpeedSeen = std::max(maxSpeedSeen, speed);
  // A fifth of the speed change that one second of the present acceleration would bring: 30 with 5
  // more along the motion gives 0.2 * (35 - 30) = 1.
  speedTrend = 0.2f * ((velocity + vehicle->Acceleration()).Length() - speed);
  const std::int32_t controlKind = vehicle->ControlKind();

  Waypoint* current = lookAhead[0];
  if (current == nullptr || FlatDistanceSq(position, current->linePoint) > kRefindDistanceSq) {
    current = db.FindNearestWaypoint(position, nullptr, false);
    if (current == nullptr) return false;
    // The old entries belong to another place on the path. Entry 0 is set after the clear, and the
    // change flag makes the block below refill the rest.
    ClearLookAhead();
    lookAhead[0] = current;
    waypointChanged = 1;
  }
  // The car has reached the plane through the waypoint, square to its segment, so the path must
  // advance.
  if ((position - current->position).Dot(current->segment) >= 0.0f) {
    waypointChanged = 1;
    if (field_->sessionPhase == 5) adjustHoldDistance = std::max(0.0f, adjustHoldDistance - current->segmentLength);
  }
  pathSpeed = velocity.Dot(current->lineDir);

  if (controlKind == 0) {
    // The local player chooses the branch by driving onto it, so the car's own nearest waypoint
    // overrides the tracked one when their branches differ.
    Waypoint* own = vehicle->NearestWaypoint();
    if (own != nullptr && own->branchId != current->branchId) {
      current = own;
      lookAhead[0] = own;
      waypointChanged = 1;
    }
  }
  const Waypoint& here = vehicle->NearestWaypoint() != nullptr ? *vehicle->NearestWaypoint() : *current;
  // Asked at the higher of actual and corner speed. A negative answer means nothing is left and
  // counts as 0.
  accelCapability = std::max(0.0f, vehicle->AICornerLimit(std::max(speed, cornerSpeed), here.lineVertCurvature,
                                                          here.lineGravity, here.lineLatCurvature, here.grip));
  if (controlKind == 0 && onRoad != 0) {
    const float lookup = vehicle->AISpeedLookup(here.lineVertCurvature, here.lineGravity, here.lineLatCurvature, here.grip);
    // The cap is applied last and so beats the floor. With cornerSpeed 30, 10 of acceleration and
    // dt 0.02 the growth gives 30.14, a speed of 40 lifts that to 32, and a lookup of 40 cuts it
    // to 28.
    cornerSpeed = std::min(std::max(cornerSpeed + accelCapability * dt * 0.7f, 0.8f * speed), 0.7f * lookup);
    // Either more than 3 seconds since the car was last near its reference speed, or a heading
    // more than 0.7 rad (about 40 degrees) off the line.
    const bool late = now - lastAtSpeedTime > 3.0f || std::fabs(AngleDifference(std::atan2(-heading.x, -heading.z),
                                                                                   std::atan2(-current->lineDir.x, -current->lineDir.z))) > 0.7f;
    if (branchId == 0 && late && pathSpeed < cornerSpeed) ReserveStrip(true);
  }
  UpdateRoadRoom();

  if (waypointChanged != 0) {
    // Taken before the path advances, so it is the distance of the waypoint just reached. Where
    // branch 1 rejoins branch 0, the rejoining waypoint's distance counts instead.
    lapDistance = current->scoreDistance;
    if (current->branchId == 1 && current->branchNext != nullptr && current->branchNext->branchId == 0)
      lapDistance = current->branchNext->scoreDistance;
    if (!IsSafetyCar()) field_->ring.SetDistance(slotId, lapDistance);

    const std::int32_t forkBranch = lineCode == 10 ? 0 : wantedBranch;
    Waypoint* hint = lookAhead[1] != nullptr ? lookAhead[1] : NextOnPath(current, forkBranch);
    Waypoint* found = hint != nullptr ? db.FindWaypointOnBranch(position, hint, hint->branchId, false, nullptr) : nullptr;
    if (found == nullptr) found = current;
    // If the search ends on the same waypoint the path is pushed one on, otherwise the car would
    // stay tied to a waypoint it has passed. Only at the end of the path does it stay.
    if (found == current) found = NextOnPath(current, forkBranch) != nullptr ? NextOnPath(current, forkBranch) : current;
    current = found;
    lookAhead[0] = current;
    if (current == obstacleWaypoint) {
      obstacleWaypoint = nullptr;
      // A minimum above the maximum means no obstacle; the corridor code tests obstacleMin <
      // obstacleMax.
      obstacleMin = 1.0f;
      obstacleMax = -1.0f;
    }
    // The bounds are read from the look-ahead entries, so these must be refilled first.
    FillLookAhead();
    UpdateRoadBounds();

    if (prevBranchId == 0 && current->branchId == 1) race.SetGarageOccupant(true);
    if (prevBranchId == 1 && current->branchId == 0) race.SetGarageOccupant(false);
    prevBranchId = branchId;
    // Set before UpdateReferenceSpeed, which looks at branchId to apply the pit-lane speed.
    branchId = current->branchId;
    UpdateReferenceSpeed();

    projectionLateral = LateralFromLine(*current, position);
    projectionSegment = current->segmentLength;
  }

  Waypoint* aim = Aim();
  if (aim != nullptr) {
    const Vector3& c = current->linePoint;
    const Vector3& d = current->lineDir;
    // Ground-plane cross product, positive to the right. With lineDir (0, 0, -1) and the car 2
    // units towards -x of the line point, this is (-1) * (-2) = 2.
    lateral = d.z * (position.x - c.x) - d.x * (position.z - c.z);
    if (waypointChanged != 0 && slotId == 1 && branchId == 0 && field_->database != nullptr &&
        field_->database->learningMode)
      LearnAtWaypoint(current, lateral - LineOffset(8, 0.0f, current), true);
    // Cleared only once an aim exists and the learning call has seen it; without an aim the change
    // is handled again next step.
    waypointChanged = 0;
    const bool offRight = lateral >= RightWidth(*current) + 2.5f;
    const bool offLeft = lateral <= -(LeftWidth(*current) + 2.5f);
    // A car counts as off the road only 2.5 beyond the width on its side, so with a width of 5
    // from 7.5 on.
    onRoad = offRight || offLeft ? 0 : 1;
    // Reach serves the steering of AI cars only, so other kinds stop here.
    if (controlKind != 1) return true;
    UpdateReach();
  }
  projectionDistance = std::fabs(projectionLateral);
  if (state == 4 || state == 0) return false;
  if (onRoad != 0 && branchId == 0) {
    const float headingGap = std::fabs(AngleDifference(std::atan2(-heading.x, -heading.z),
                                                       std::atan2(-current->lineDir.x, -current->lineDir.z)));
    // A car that was near its reference speed within the last second and points along the line
    // needs no strip reserved.
    if (now - lastAtSpeedTime < 1.0f && headingGap < 0.7f) return true;
    if (speed < cornerSpeed - 5.0f) ReserveStrip(false);
  }
  return true;
}

void AIDriver::FillLookAhead() {
  const std::int32_t forkBranch = lineCode == 10 ? 0 : wantedBranch;
  // Each entry follows from the one before, so entry 0 must be set already. Line code 10 keeps to
  // branch 0 whatever branch is wanted.
  for (std::size_t k = 1; k < lookAhead.size(); ++k) lookAhead[k] = NextOnPath(lookAhead[k - 1], forkBranch);
}

// Takes the narrowest road from the car to twice the aim's index. Left bounds are negative: left
// widths 4 and 6 give roadLeft -4. Without an aim the wide ±100 limits remain.
void AIDriver::UpdateRoadBounds() {
  roadRight = 100.0f;
  roadLeft = -100.0f;
  edgeRight = 100.0f;
  edgeLeft = -100.0f;
  const Waypoint* aim = Aim();
  if (aim != nullptr) {
    const std::int32_t last = std::min(2 * aimIndex, kLookAhead - 1);
    for (std::int32_t k = last; k >= 0; --k) {
      const Waypoint* w = lookAhead[static_cast<std::size_t>(k)];
      // Another branch has its own widths, which must not narrow the road the aim is on.
      if (w == nullptr || w->branchId != aim->branchId) continue;
      roadRight = std::min(roadRight, RightWidth(*w));
      roadLeft = std::max(roadLeft, -LeftWidth(*w));
      edgeRight = std::min(edgeRight, RightEdgeWidth(*w));
      edgeLeft = std::max(edgeLeft, -LeftEdgeWidth(*w));
    }
  }
  // While a squeeze timer runs, that side moves 3.5 inwards, which keeps the car clear of it.
  if (leftSqueezeUntil > now) {
    roadLeft += 3.5f;
    edgeLeft += 3.5f;
  }
  if (rightSqueezeUntil > now) {
    roadRight -= 3.5f;
    edgeRight -= 3.5f;
  }
}

void AIDriver::UpdateReferenceSpeed() {
  const Waypoint& w = *lookAhead[0];
  float r = std::min(vehicle->AICornerSpeed(w.lineRadius, 1.0f) * personality.speedFactor, kMaxRefSpeed);
  // A reference of 0 (a standstill table, a stopped pace) gives a ratio of 0.
  speedRatio = r > 0.0f ? speed / r : 0.0f;
  if (branchId == garagePitLane && branchId != 0) {
    r = 0.75f * field_->pitLaneSpeedLimit;
  } else if ((race_ != nullptr && race_->LineState() == 10) || field_->sessionPhase == 3) {
    r = 0.9f * field_->formationSpeed;
  }
  if (speed > 15.0f) maxSpeedGain = std::max(maxSpeedGain, speed - lastSpeed);
  // A lower reference applies at once, a higher one only by half the best one-step gain per
  // waypoint change. From 30 with a gain of 0.8, r = 50 gives 30.4 while r = 25 gives 25.
  refSpeed = r <= refSpeed ? r : std::min(r, refSpeed + 0.5f * maxSpeedGain);
  refSpeedRatio = refSpeed > 0.0f ? speed / refSpeed : 0.0f;
  // Above 40 the car counts as at speed whatever its reference, which also renews lastAtSpeedTime.
  if (speed > 40.0f) refSpeedRatio = 1.0f;
  refSpeedRatio = std::min(refSpeedRatio, 1.0f);
  if (refSpeedRatio > 0.8f) lastAtSpeedTime = now;
}

// Finds where the car can cross the aim's lateral line. The aim must not be null; TrackPath checks
// that first.
void AIDriver::UpdateReach() {
  const Waypoint* current = lookAhead[0];
  const Waypoint* aim = Aim();
  const Vector3 position = vehicle->Position();
  // A slow car can turn more before the aim. A turn angle of 0.2 at ratio 0.5 gives 0.4. The cap
  // of 1.3 keeps 1.2 * q at 1.56 rad, just under a right angle, so neither ray points backwards.
  const float q = std::min(current->turnAngle[0] / std::max(speedRatio, 0.1f), 1.3f);
  const float yaw = vehicle->Yaw();
  Vector3 across = aim->perp;
  across.y = 0.0f;
  across.NormaliseSafe();
  const auto reachAt = [&](float angle) {
    return CrossingOffset(position, -std::sin(angle), -std::cos(angle), aim->linePoint, across);
  };
  const float a = reachAt(yaw + 1.2f * q);
  const float b = reachAt(yaw - 1.2f * q);
  reachMax = std::max(a, b);
  reachMin = std::min(a, b);
  // Below 1 the velocity is too small to give a steady direction, so the heading stands in for it.
  const bool alongVelocity = speed >= 1.0f;
  const Vector3 v = vehicle->Velocity();
  headingLateral = alongVelocity ? CrossingOffset(position, v.x, v.z, aim->linePoint, across)
                                 : CrossingOffset(position, heading.x, heading.z, aim->linePoint, across);
  // Keeps at least 2 units on both sides of where the car is going, even when its turn range is
  // almost nil.
  reachMin = std::min(reachMin, headingLateral - 2.0f);
  reachMax = std::max(reachMax, headingLateral + 2.0f);
  limitFlag = 0;
}

// Tells how much of half the road's width is free on each side, from 0 to 1. On a road from -5 to
// 5 at lateral 2, right is 3 / 5 = 0.6 and left is 7 / 5, held to 1.
void AIDriver::UpdateRoadRoom() {
  if (lineBlend > 0.0f) {
    roomLeft = 1.0f;
    roomRight = 1.0f;
    return;
  }
  const float h = (roadRight - roadLeft) / 2.0f;
  // Also true for crossed bounds and NaN; the last values are then kept.
  if (!(h > 0.0f)) return;
  const float right = std::clamp((roadRight - lateral) / h, 0.0f, 1.0f);
  const float left = std::clamp((lateral - roadLeft) / h, 0.0f, 1.0f);
  // Room gained shows at once, room lost by at most 0.05 a call.
  roomRight = std::max(right, roomRight - 0.05f);
  roomLeft = std::max(left, roomLeft - 0.05f);
}
