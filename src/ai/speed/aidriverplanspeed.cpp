// Speed planning: how fast the car may go now, from the path ahead, and
// the precise stops on the grid spot and in the pit box.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/aiworld.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "foundation/base/link.h"

namespace {

constexpr std::int32_t kOnGridSpot = 1;
constexpr std::int32_t kInPitBox = 2;
constexpr float kMaxCornerSpeed = 80.0f;
// Larger than real speed margins, so the first one met in the look-ahead replaces it.
constexpr float kNoMargin = 9999.0f;
// Lateral curvature planned at the pit box and at the end of a path.
constexpr float kTightTurn = 0.8f;
// The turn summed ahead stops growing at this size.
constexpr double kTurnLimit = 0.25;

float HorizontalDistance(const Vector3& a, const Vector3& b) {
  const float x = a.x - b.x;
  const float z = a.z - b.z;
  // Height is left out, so a slope does not lengthen the distance.
  return std::sqrt(x * x + z * z);
}

struct LineData {
  float verticalCurvature;
  Vector3 gravity;
  float curvature;
};

// The ground frame of line code `line` at w: lane 0 for 7 (and 6), lane 1
// for 9 and 10, the racing line otherwise.
LineData LineDataOf(const Waypoint& w, std::int32_t line) {
  if (line == 9 || line == 10) return {w.lane1VertCurvature, w.lane1Gravity, w.lane1LatCurvature};
  if (line == 7 || line == 6) return {w.lane0VertCurvature, w.lane0Gravity, w.lane0LatCurvature};
  return {w.lineVertCurvature, w.lineGravity, w.lineLatCurvature};
}

// A curvature whose radius is `shrink` metres tighter (same sign).
float Tighter(float curvature, float shrink) {
  if (curvature == 0.0f) return 0.0f;
  const float radius = 1.0f / curvature;
  const float magnitude = std::fabs(radius) - shrink;
  // A shrink that uses up the whole radius leaves the curvature as it was. Otherwise a curvature
  // of 0.05 with a shrink of 5 goes from radius 20 to 15 and becomes about 0.067.
  if (!(magnitude > 0.0f)) return curvature;
  return std::copysign(1.0f / magnitude, curvature);
}

// The speed left after `length` metres from speed e slowing at `rate`
// (m/s^2; negative: gaining): the smaller non-negative root t of
// -rate t^2 - e t + length = 0 gives e - rate t. No root, or less than
// 2 m/s left, counts as standing.
float SpeedAfter(float e, float rate, float length) {
  if (!(e > 2.0f) || !std::isfinite(rate)) return 0.0f;
  float t = 0.0f;
  if (rate > 0.0f) {
    t = (std::sqrt(e * e + 4.0f * rate * length) - e) / (2.0f * rate);
  } else if (rate == 0.0f) {
    t = length / e;
  } else {
    const float disc = e * e + 4.0f * rate * length;
    if (disc < 0.0f) return 0.0f;
    t = (e - std::sqrt(disc)) / (-2.0f * rate);
  }
  const float left = e - rate * t;
  // A result of 0 ends the look-ahead in PlanSpeed, whose floor speed is never negative.
  return left < 2.0f ? 0.0f : left;
}

}  // namespace

Waypoint* AIDriver::NextWithLineData(Waypoint* w, std::int32_t line, float& curvature, std::int32_t branch) const {
  curvature = 0.0f;
  if (w == nullptr) return nullptr;
  const auto value = [line](const Waypoint& x) {
    if (line == 8) return x.lineLatCurvature;
    return line == 9 || line == 10 ? x.lane1LatCurvature : x.lane0LatCurvature;
  };
  Waypoint* n = NextOnPath(w, branch);
  if (n == nullptr) return nullptr;
  if (n->branchId != w->branchId) {
    // Neighbours on different branches describe different paths, so they are not averaged; the
    // waypoint being left supplies the value.
    curvature = value(*w);
  } else if (n->next != nullptr) {
    // The mean of three neighbours keeps one uneven waypoint from causing a braking point of its
    // own.
    curvature = (value(*w) + value(*n) + value(*n->next)) / 3.0f;
  } else {
    curvature = value(*n);
  }
  return n;
}

// Handles the two precise stops first, then walks the path ahead to find the smallest margin
// between the allowed speed and the speed the car would still carry, and turns that margin into
// pedals. Returns false only when the car has just been put to rest on its grid spot or in its pit
// box, with the pedals already set. With no car, database or current waypoint it returns true and
// leaves the pedals alone.
bool AIDriver::PlanSpeed() {
  if (vehicle == nullptr || field_ == nullptr || field_->database == nullptr) return true;
  Waypoint* current = lookAhead[0];
  if (current == nullptr) return true;
  AIDatabase& db = *field_->database;
  const Vector3 position = vehicle->Position();
  const float cornerAtStart = cornerSpeed;
  const bool safetyCar = IsSafetyCar();

  // --- Set-up ---
  const float room = lateral >= 0.0f ? current->lane1Room : current->lane0Room;
  // The look-ahead stops once the carried speed is down to this floor. A reference of 20 with the
  // car 6 m out where the lane has 4 m of room gives 18 - 2 = 16.
  float floorSpeed = std::max(0.0f, 0.9f * personality.refCornerSpeed - std::max(0.0f, std::fabs(lateral) - room));
  // A stop may lie ahead here, so the walk must go on down to standstill.
  if (gridWaypoint != nullptr || current->branchId == 1) floorSpeed = 0.0f;
  const float scale = passSide != 0 || drivingLines > 1 || safetyCar ? 1.0f : personality.speedFactor;
  std::int32_t line = lineCode;
  if (lineBlend > 0.0f && lineCode != prevLineCode && (lineCode == 8 || prevLineCode == 8))
    line = lineCode == 8 ? prevLineCode : lineCode;
  if (line == 12) line = 7;
  const std::int32_t layout = std::clamp(vehicle->DriveLayout(), 0, 2);
  float stiffness = std::clamp(db.AIBrakingStiffness[static_cast<std::size_t>(layout)], 0.0f, 1.0f);
  if (now < softBrakeUntil) stiffness = 0.65f;
  float throttleLimit = 1.0f;
  float brakeFloor = 0.0f;

  // --- Grid-spot approach at the end of the formation lap ---
  const bool gridApproach = gridWaypoint != nullptr && race_ != nullptr && race_->FormationLine1() &&
                            field_->sessionPhase == 3;
  if (gridApproach) {
    const float d = (gridWaypoint->linePoint - position).Dot(current->lineDir);
    const float r = HorizontalDistance(gridWaypoint->linePoint, position);
    lateralOverride = 0.0f;
    if (gridWaypoint == Aim()) lateralWanted = 0.0f;
    // Both distances must be short: d alone is also small when the spot lies far off to the side
    // or behind.
    if (d < approachDistance && r < approachDistance) {
      aimFraction = 0.0f;
      if (gridWaypoint != Aim()) lateralOverride = gridDistance;
    }
    if (d < 0.5f && r < 10.0f) {
      SetState(kOnGridSpot);
      gridWaypoint = nullptr;
      throttle = 0.0f;
      brake = 1.0f;
      return false;
    }
    if (d < 10.0f && r < 10.0f) {
      // The last metres: the speed follows 0.8 of the distance left.
      const float hold = vehicle->AirflowRatio();
      // Since smaller values of d have returned above, y is at least 0.4 and can be divided by. At
      // d = 5 it is 4: a speed of 10 gives q = 0.4, a brake floor of 0.4 and a throttle limit of
      // 0.4 * hold.
      const float y = 0.8f * d;
      if (speed >= y) {
        const float q = speed > 0.0f ? std::max(0.0f, y / speed) : 0.0f;
        brakeFloor = q < 0.5f ? 0.8f - q : 0.0f;
        throttleLimit = q * hold;
      } else {
        const float q = speed / y;
        // Below the wanted speed the limit opens towards full throttle: a speed of 2 against y = 4
        // allows 0.5 + 0.5 * hold.
        throttleLimit = (1.0f - q) + q * hold;
      }
    }
  }

  // --- Pit-box approach ---
  if (pitApproach != 0 && garageWaypoint != nullptr) {
    floorSpeed = 0.0f;
    float distance = current->DistanceTo(garageWaypoint);
    float along = 1.0f;
    // Close to the box the straight distance replaces the one along the path, and `along` turns
    // negative once the car has passed the box.
    if (distance > -10.0f && distance < 50.0f) {
      const Waypoint* beyond = garageWaypoint->branchNext;
      if (beyond == nullptr) {
        // With no waypoint beyond there is no direction to measure along, so these values keep the
        // arrival test below false.
        distance = 100.0f;
        along = HorizontalDistance(garageWaypoint->position, position);
      } else {
        distance = HorizontalDistance(garageWaypoint->position, position);
        along = (garageWaypoint->position - position).Dot(beyond->segment);
      }
    }
    pitBoxDistance = distance;
    if (distance < 30.0f) stiffness = 0.6f;
    const bool there = distance < 0.5f || along < 0.0f;
    // A car that arrives faster than this is not placed yet; the full brake below slows it first,
    // and a later step completes the stop.
    if (there && speed < 0.5f) {
      pitApproach = 0;
      pitApproachArmed = 0;
      vehicle->Stop();
      SetState(kInPitBox);
      Vector3 spot;
      float yaw = 0.0f;
      if (safetyCar) {
        Vector3 angles;
        db.GetAuxLocation(1, spot, angles);
        yaw = angles.y;
      } else if (race_ != nullptr) {
        spot = race_->PitSpot();
        yaw = race_->PitSpotYaw();
      }
      vehicle->PlaceAt(spot, yaw);
      pitBoxDistance = 0.0f;
      throttle = 0.0f;
      brake = 1.0f;
      SetWantedBranch(0);
      branchId = garagePitLane;
      lateralOverride = 0.0f;
      preferredLineFrom = -1;
      lateralCorrection = 0.0f;
      lateralTarget = 0.0f;
      waypointChanged = 1;
      return false;
    }
    if (there) {
      throttleLimit = 0.0f;
      brakeFloor = 1.0f;
    } else {
      // Swing out before the box and turn in to its line.
      const float l = garageWaypoint->lineLatDry;
      // With l = 8, c is 18: from about 24 m the car aims at 3, from 18 m at 11, and within 9 m at
      // 8 itself. A negative l mirrors this.
      const float c = std::min(std::fabs(l) + 10.0f, 28.0f);
      if (distance < 0.5f * c) {
        aimIndex = 0;
        lateralOverride = l;
      } else if (distance < c) {
        lateralOverride = l > 0.0f ? l + 3.0f : l - 3.0f;
      } else if (distance < 1.34f * c) {
        lateralOverride = l > 0.0f ? std::max(l - 5.0f, 0.0f) : std::min(l + 5.0f, 0.0f);
      }
    }
  }

  // --- The first waypoint: the one the car has just passed ---
  Waypoint* w = current->prev != nullptr ? current->prev : current;
  const bool oneLine = drivingLines <= 1;
  // How far the car is pushed off its wanted line to each side (one-line
  // tracks only); the planned radius shrinks by the larger push.
  float pushLeft = 0.0f;
  float pushRight = 0.0f;
  if (!safetyCar && speed > 15.0f && oneLine) {
    // With 2 wanted, the car at 0 and its target at 1, the left push is 2 and the right push 0.
    pushLeft = std::max(0.0f, lateralWanted - std::min(lateral, lateralTarget));
    pushRight = std::max(0.0f, std::max(lateral, lateralTarget) - lateralWanted);
    if (now < leftSqueezeUntil) pushRight += 3.5f;
    if (now < rightSqueezeUntil) pushLeft += 3.5f;
    float factor = db.slowwhenpushed * (layout == 2 ? 2.5f : 1.0f);
    // turnCorrection still holds the previous step's sum here, since it is cleared further down.
    // When passing in a matching turn, a realism of 1 removes the push altogether.
    if ((passSide < 0 && turnCorrection < -kTurnLimit) || (passSide > 0 && turnCorrection > kTurnLimit))
      factor *= 1.0f - field_->aiRealism;
    pushLeft *= factor;
    pushRight *= factor;
  }
  const auto pushed = [&](float curvature, float roomLeft, float roomRight, bool squared) {
    if (pushLeft <= 0.0f && pushRight <= 0.0f) return curvature;
    const auto enlarge = [squared](float p, float side) {
      // Metres beyond the side's room weigh more: a push of 3 with 1 m of room has over = 3 and
      // becomes 9, or 27 when squared.
      const float over = 1.0f + std::max(0.0f, std::fabs(p) - side);
      return std::max(p, p * (squared ? over * over : over));
    };
    const float push = std::max(enlarge(pushLeft, roomLeft), enlarge(pushRight, roomRight));
    if (curvature == 0.0f) return 0.0f;
    // The cap of 0.3 of the radius keeps a large push from using up the whole curve: a 50 m radius
    // shrinks by at most 15 m.
    return Tighter(curvature, std::min(0.3f * std::fabs(1.0f / curvature), push));
  };
  const auto learnedSpeed = [&](const Waypoint& x) {
    if (x.branchId != 0 || lineCode != 8) return 0.0f;
    return LearnedAt(x).speed;
  };
  const float gripLoss = frontGrip * frontGrip;

  const LineData first = LineDataOf(*w, line);
  float curvature = first.curvature;
  if (w->prev != nullptr && w->next != nullptr)
    curvature = (curvature + LineDataOf(*w->prev, line).curvature + LineDataOf(*w->next, line).curvature) / 3.0f;
  if (line == 6 && (w->prev == nullptr || w->next == nullptr)) curvature = Tighter(curvature, 3.5f);
  if (pitApproach != 0 && garageWaypoint != nullptr && w == garageWaypoint->branchNext) curvature = kTightTurn;
  curvature = pushed(curvature, w->lane0Room, w->lane1Room, false);
  // An infinite speed, as a straight may give, is held to FLT_MAX so that the margin taken from it
  // stays finite.
  float v = std::min(
      vehicle->AIWaypointSpeed(w->index, line, first.verticalCurvature, first.gravity, curvature, w->grip) * scale,
      FLT_MAX);
  v = std::max(0.0f, v + learnedSpeed(*w) - gripLoss);
  if (w == gridWaypoint) v = floorSpeed;
  cornerSpeed = std::min({v, w->refSpeed, kMaxCornerSpeed});

  // A car that is practically standing starts at 0, which skips the look-ahead loop.
  float e = speed < 0.1f ? 0.0f : speed;
  w->plannedSpeed = e;
  if (now > slowerWaypointUntil) slowerWaypoint = nullptr;
  // Saved before the reset, because SmoothMargin limits the new margin against the last smoothed
  // one.
  prevSpeedMargin = speedMargin;
  speedMargin = kNoMargin;
  turnCorrection = 0.0f;
  turnCorrectionAtAim = 0.0;
  brakeDecel = -1.0f;

  // --- Look-ahead: the speed the car would carry to each waypoint braking
  // as hard as it may, against the speed each allows ---
  const float pitLimit = *Linked<AIWorld>().PitLaneSpeedLimit();
  // The wake's gain is the car's now: the walk ahead does not move the car.
  const float airflowGain = vehicle->AirflowGain();
  // The part of the first segment already driven; it is taken off that segment's length, or the
  // car would seem to have more room to brake than it has.
  const float covered = std::max(0.0f, (position - w->linePoint).Dot(w->lineDir));
  const Waypoint* aim = Aim();
  float firstFactor = 1.0f;
  bool restricted = false;
  float bandLow = 1.0f;
  float bandHigh = -1.0f;
  std::int32_t steps = 0;
  double turn = 0.0;
  // On the way to the pit box the look-ahead turns off into the box's
  // branch, so that the box's waypoint and the end of its path are seen.
  const std::int32_t walkBranch = pitApproach != 0 && garageWaypoint != nullptr ? garageWaypoint->branchId : -1;
  // On entering each pass, v is the speed allowed at w and e the speed carried there. The count of
  // waypoints bounds the walk, so a closed path is followed at most once round.
  for (; e > floorSpeed && steps < db.waypointCount; ++steps) {
    const float margin = v - e;
    const bool smallest = margin <= speedMargin;
    speedMargin = std::min(speedMargin, margin);
    // The car would arrive too fast at what is so far the tightest place. `restricted` and the
    // band were set for this waypoint in the previous pass: a restriction is remembered as an
    // obstacle for 2 s, while a corner holds cornerSpeed for 1 s.
    if (v <= e && smallest) {
      if (restricted) {
        obstacleWaypoint = w;
        obstacleMin = bandLow;
        obstacleMax = bandHigh;
        obstacleUntil = now + 2.0f;
      } else if (now > obstacleUntil) {
        cornerHoldUntil = now + 1.0f;
      }
    }
    // A waypoint linked to itself ends the path; following it would repeat the same place until
    // the count ran out.
    if (w->next == w) break;
    float c = 0.0f;
    Waypoint* n = NextWithLineData(w, line, c, walkBranch);
    if (n == nullptr) break;
    // The box and the end of a path are planned as a turn of 1.25 m radius, so the allowed speed
    // there is low.
    if (pitApproach != 0 && (n == garageWaypoint || n->next == n || n->next == nullptr)) c = kTightTurn;
    if (std::fabs(turn) < kTurnLimit) turn -= c;
    if (n == aim) turnCorrectionAtAim = turn;
    // Here the lanes' rooms are held to the road corridor.
    c = pushed(c, std::min(n->lane0Room, std::max(0.0f, -wideMin)), std::min(n->lane1Room, std::max(0.0f, wideMax)),
               true);

    float next = WaypointSpeed(n, line, c) * scale;
    lastSpeedStep = static_cast<double>(next) - static_cast<double>(v);
    next = std::max(0.0f, next - gripLoss) + learnedSpeed(*n);

    const bool otherBranch = n->branchId != w->branchId;
    float length = otherBranch ? w->branchDistance : w->segmentLength;
    if (steps == 0) length = std::max(0.0f, length - covered);
    float factor = 1.0f;
    // The factor is the share of the braking ability the plan counts on. A smaller share makes the
    // carried speed fall more slowly, so the margin closes earlier and the car brakes sooner.
    if (otherBranch) {
      factor = 0.25f;
    } else if (n->branchId > 0) {
      if (field_->IsRace())
        factor = pitApproach != 0 && pitBoxDistance < 35.0f ? 0.75f : 1.0f;
      else
        factor = 0.5f;
    } else {
      // On the main path the share follows the margin at w: a stiffness of 0.8 and a margin of 20
      // give 0.4, and 40 or more gives the full 0.8. The lower bound of 0.1 also keeps the pedal
      // horizon's division below away from zero.
      factor = std::max(0.1f, stiffness * std::min(1.0f, 0.025f * std::max(0.0f, margin)));
    }
    // The floor speed is 0 whenever a grid waypoint is set, so this plans a full stop there.
    if (n == gridWaypoint) next = floorSpeed;
    // Only the first slower waypoint is taken; it stays for half a second, until the check before
    // the loop drops it.
    if (next < speed && slowerWaypoint == nullptr) {
      slowerWaypoint = n;
      slowerWaypointUntil = now + 0.5f;
    }

    restricted = false;
    if (now < n->restrictUntil && !safetyCar && n->restrictSpeed != nullptr) {
      // The pit limit applies across the whole lane, so it replaces the corner speed directly;
      // other restrictions depend on where across the road the car will pass.
      if (*n->restrictSpeed == pitLimit) {
        next = pitLimit;
      } else {
        float low = 0.0f;
        float high = 0.0f;
        const float r = n->GetSpeedRestriction(BlendedLineOffset(n), low, high, db.minRestrictionSpeed) + 1.0f;
        if (n == obstacleWaypoint) {
          obstacleMin = low;
          obstacleMax = high;
          obstacleUntil = now + 2.0f;
        }
        if (r - speed < -0.1f) {
          // Small differences slow the car little and large ones nearly in full: at 40, an r of 30
          // gives 37.5 and an r of 10 gives 17.5. The loop is entered only with a speed of at
          // least 0.1, so the division is sound.
          next = std::min(next, std::max(db.minRestrictionSpeed, speed - (speed - r) * (speed - r) / speed));
          restricted = true;
          bandLow = low;
          bandHigh = high;
        }
      }
    }

    const LineData racing = LineDataOf(*w, 8);
    // Braking is judged on the racing line's data whichever line is driven, and the wake's gain is
    // taken off because it works against slowing.
    const float b =
        vehicle->AIBrakingLimit(e, racing.verticalCurvature, racing.gravity, racing.curvature, w->grip) - airflowGain;
    // The pedals act on the present segment, so its braking values are kept from the first pass.
    if (steps == 0) {
      brakeDecel = b;
      brakeGripFactor = factor;
      firstFactor = factor;
    }
    e = SpeedAfter(e, b * factor, length);
    n->plannedSpeed = e;
    // n's allowed speed moves along with it, so the next pass compares values for the same
    // waypoint.
    w = n;
    v = next;
  }
  turnCorrection = static_cast<float>(turn);

  // No segment was walked, because the car stands, is already at its floor speed or has no path
  // ahead; the current waypoint then supplies the braking ability.
  if (steps == 0) {
    brakeDecel = vehicle->AIBrakingLimit(speed, current->lineVertCurvature, current->lineGravity,
                                        current->lineLatCurvature, current->grip);
  } else if (e <= floorSpeed) {
    // The walk ended by reaching the floor speed, so what lies beyond was not examined; the margin
    // is therefore capped.
    speedMargin = std::min(speedMargin, std::max(speed, 10.0f));
  }
  if (now > obstacleUntil) {
    obstacleWaypoint = nullptr;
    // A low bound above the high one makes the band empty.
    obstacleMin = 1.0f;
    obstacleMax = -1.0f;
  }
  if (now < cornerHoldUntil) cornerSpeed = speed;
  // The speed may drop at once but rises from its value at the start of the step by no more than
  // the car can gain: 5 m/s^2 over 0.02 s allows 0.1.
  cornerSpeed = std::min(cornerSpeed * 0.92f, cornerAtStart + std::max(0.0f, accelCapability) * dt);

  SmoothMargin();

  // PedalMap can only close the throttle and add brake, so both start fully open. The stop limits
  // come afterwards and therefore override what the margin asks for.
  throttle = 1.0f;
  brake = 0.0f;
  // A small first factor lengthens the horizon and so widens the partial-brake band, giving
  // gentler braking where little of the ability was counted on.
  PedalMap(speedMargin, 0.5f, 2.0f * dt / firstFactor);
  brakeGripFactor = firstFactor;
  throttle = std::min(throttle, throttleLimit);
  brake = std::max(brake, brakeFloor);
  return true;
}

// Averages the margin over three samples, then limits how quickly it may leave zero. Mode 0
// applies the limits, mode 1 lets braking margins through and mode 2 lets positive ones through. A
// caller must have saved the last smoothed margin in prevSpeedMargin, and must advance
// historyIndex elsewhere for the samples to differ.
void AIDriver::SmoothMargin() {
  const auto i = static_cast<std::size_t>(std::clamp(historyIndex, 0, 2));
  std::array<float, 3>& h = marginHistory;
  h[i] = speedMargin;
  // The weights 1.5, 1 and 2 add up to 4.5, and the last factor is its inverse, so a steady margin
  // passes unchanged.
  float m = (1.5f * h[(i + 2) % 3] + h[(i + 1) % 3] + 2.0f * h[i]) * 0.22222222f;
  const float p = prevSpeedMargin;
  if (marginMode == 1 && m > 0.0f && p <= 0.0f) marginMode = 0;
  // Going from mode 2 to mode 1 bypasses the limits of mode 0, so braking after full acceleration
  // is not delayed.
  if (marginMode == 2 && m < 0.0f && p >= 0.0f) marginMode = 1;
  if (marginMode == 0) {
    if (m > 0.0f) {
      if (p < 0.0f) {
        // A change of sign rests at zero for one step, so the car does not jump from brake to
        // throttle.
        m = 0.0f;
      } else {
        // Below 1 the margin can at most double per step: from 0 it goes to 0.01, and from 0.2 a
        // raw 3 becomes 0.4. Once the previous margin is above 1, mode 2 lifts the limit.
        if (m > p && p < 1.0f) m = p == 0.0f ? 0.01f : std::min(m, 2.0f * p);
        if (p > 1.0f) marginMode = 2;
      }
    } else if (m < 0.0f) {
      if (p > 0.0f) {
        m = 0.0f;
      } else if (m < p && p > -1.0f) {
        // The mirror case for braking: from -0.2 a raw -3 becomes -0.4, and at -1 or below the
        // limit ends.
        m = p == 0.0f ? -0.01f : std::max(m, 2.0f * p);
      }
    }
  }
  speedMargin = m;
}
