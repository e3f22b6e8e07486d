// The lateral corridor of each AI update, the filter that turns the wanted
// lateral into the one steered to, and the steering itself. Nothing that
// is not finite leaves here: such a value becomes 0.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/waypointsides.h"

namespace {

float Finite(float x) { return std::isfinite(x) ? x : 0.0f; }

// Moves x towards target by at most step.
float StepTowards(float x, float target, float up, float down) {
  // The steps must not be negative, or the clamp's limits would cross. From 1 towards 2 with up =
  // 0.025 the result is 1.025.
  return std::clamp(target, x - down, x + up);
}

}  // namespace

// Returns 0 when nothing changes (NaN included), 1 when the bound moved and 2 when it was stopped
// at lateralMin. On a corridor of -2 to 3, x = 1 gives a maximum of 1, while x = -4 leaves the
// single point -2.
std::int32_t AIDriver::LowerLateralMax(float x) {
  if (!(x < lateralMax)) return 0;
  lateralMax = x;
  if (x < lateralMin) {
    lateralMax = lateralMin;
    return 2;
  }
  return 1;
}

// The mirror of LowerLateralMax. As neither bound may cross the other, the one set first wins a
// conflict, so the order of calls matters.
std::int32_t AIDriver::RaiseLateralMin(float x) {
  if (!(x > lateralMin)) return 0;
  lateralMin = x;
  if (x > lateralMax) {
    lateralMin = lateralMax;
    return 2;
  }
  return 1;
}

void AIDriver::UpdateLateralBounds() {
  // Last step's corridor, widened by 0.1, has to be saved before the new one overwrites it.
  oldLateralMin = lateralMin - 0.1f;
  oldLateralMax = lateralMax + 0.1f;
  // A squeeze from the side holds the car within last step's bounds.
  squeezeMin = oldLateralMin;
  squeezeMax = oldLateralMax;
  const Vector3 here = vehicle->Position();
  stepDistance = Finite((here - stepFrom).Length());
  stepFrom = here;
  // The corridor starts from what the car can reach; the road and any obstacle can then only
  // narrow it.
  lateralMax = reachMax + 2.0f;
  lateralMin = reachMin - 2.0f;
  wideMax = reachMax + 10.0f;
  wideMin = lateralMin - 10.0f;
  const Waypoint* current = lookAhead[0];
  const Waypoint* aim = Aim();
  // These states keep the corridor of reach alone, without road or obstacle limits, as does a car
  // with no path.
  if (state == 17 || state == 21 || state == 22 || state == 25 || current == nullptr || aim == nullptr) return;

  const Vector3 position = vehicle->Position();
  // Signed distance along the line from the current line point, negative before it, limited so
  // that a stray position can't distort the look-ahead distances.
  const float s = std::clamp((position - current->linePoint).Dot(current->lineDir), -25.0f, 25.0f);
  const float u = std::max(pathSpeed, s);
  // With s = -10 and a path speed of 40, the near range ends at 10 and the far range at 80.
  const float nearDistance = s + 0.5f * u;
  const float farDistance = 1.5f * u + 20.0f;
  const std::int32_t count = std::min(2 * aimIndex + 5, kLookAhead);

  // Relative to the line at each waypoint, starting from entry 2.
  const auto relative = [&](const Waypoint& w, float& eL, float& eR, float& rL, float& rR) {
    // With the line at 2, a right edge at 6 becomes 4 and a left edge of width 5 becomes -7.
    // Measuring from the line lets waypoints with different line offsets be compared.
    const float line = LineOffset(lineCode, lineOffsetAdjust, &w);
    eL = -LeftEdgeWidth(w) - line;
    eR = RightEdgeWidth(w) - line;
    rL = -LeftWidth(w) - line;
    rR = RightWidth(w) - line;
  };
  float eL = -100.0f, eR = 100.0f, rL = -100.0f, rR = 100.0f;
  if (lookAhead[2] != nullptr) relative(*lookAhead[2], eL, eR, rL, rR);
  float summed = current->segmentLength + s;
  for (std::int32_t k = 0; k < count; ++k) {
    const Waypoint* w = lookAhead[static_cast<std::size_t>(k)];
    if (w == nullptr || summed > farDistance) break;
    float a, b, c, d;
    relative(*w, a, b, c, d);
    // Near waypoints limit the edges, while the road widths count over the whole far range. With a
    // first segment of 15 and s = -10, entry 0 lies at 5 and limits both; an entry at 20 limits
    // the road widths only.
    if (summed <= nearDistance) {
      eL = std::max(eL, a);
      eR = std::min(eR, b);
    }
    rL = std::max(rL, c);
    rR = std::min(rR, d);
    summed += w->segmentLength;
  }
  // Edges that cross leave no gap, so both fall back to the line itself.
  if (eL > eR) eL = eR = 0.0f;
  // Keeps the line inside the wide corridor even where it runs beyond the road's width.
  rL = std::min(rL, 0.0f);
  rR = std::max(rR, 0.0f);
  // Turns the offsets back into laterals at the aim, replacing the edges that UpdateRoadBounds
  // set.
  const float line = LineOffset(lineCode, lineOffsetAdjust, aim);
  edgeLeft = eL + line;
  edgeRight = eR + line;
  wideMin = rL + line;
  wideMax = rR + line;

  // With the aim on another branch, the edges gathered here may belong to a different road, so
  // they don't bind the corridor.
  if (aim->branchId == current->branchId) {
    RaiseLateralMin(edgeLeft);
    LowerLateralMax(edgeRight);
  }
  if (state == 22) LowerLateralMax(aim->lane0Lat + 0.5f);
  // An obstacle comes first. Without one, a car more than 2 outside the road is drawn to the wide
  // corridor, except on line codes 0 and 1 or while line changes are on hold.
  if (obstacleMin < obstacleMax) ApplyObstacle();
  else if (lineCode != 0 && lineCode != 1 && now > noLineChangeUntil &&
           ((lateral < 0.0f && lateral < roadLeft - 2.0f) || (lateral > 0.0f && lateral > roadRight + 2.0f))) {
    RaiseLateralMin(wideMin);
    LowerLateralMax(wideMax);
  }
  lateralMin = Finite(lateralMin);
  lateralMax = Finite(lateralMax);
}

// Chooses the side that needs the smaller shift from the line and moves one corridor bound past
// the obstacle; a tie goes right.
void AIDriver::ApplyObstacle() {
  const Waypoint* w = obstacleWaypoint != nullptr ? obstacleWaypoint : lookAhead[0];
  // A slow zone across the whole road (a caution's) has no side to pass on:
  // the car slows for it and keeps its line, rather than being sent against
  // an edge of the road.
  if (obstacleMin < -LeftEdgeWidth(*w) && obstacleMax > RightEdgeWidth(*w)) return;
  // While line changes are on hold no side is chosen and the corridor stays as it is.
  if (now <= noLineChangeUntil) {
    if (RightEdgeWidth(*w) < obstacleMax) obstacleMax += 100.0f;
    return;
  }
  const float o = obstacleWaypoint != nullptr ? BlendedLineOffset(obstacleWaypoint) : LineOffset(lineCode, lineOffsetAdjust, lookAhead[0]);
  float hi = obstacleMax;
  // A gap under 3 at the edge is too narrow to use, unless a squeeze is active on that side.
  // Adding 100 makes the side lose the comparison: with the edge at 6, an obstacle ending at 4
  // becomes 104.
  if (hi > RightEdgeWidth(*w) || (now > rightSqueezeUntil && hi > RightEdgeWidth(*w) - 3.0f)) hi += 100.0f;
  float lo = obstacleMin;
  if (lo < -LeftEdgeWidth(*w) || (now > leftSqueezeUntil && lo < -LeftEdgeWidth(*w) + 3.0f)) lo -= 100.0f;
  const float dl = lo - o;
  const float dh = hi - o;
  // A side that is not allowed costs 3 more, which makes it less likely but not impossible.
  const float cl = dl - (leftAllowed == 0 ? 3.0f : 0.0f);
  const float ch = dh + (rightAllowed == 0 ? 3.0f : 0.0f);
  // With the line at 0 and an obstacle from -1 to 2, both sides allowed, left is nearer and the
  // maximum becomes lateralWanted - 1. If right is not allowed it becomes lateralWanted - 4.
  if (std::fabs(ch) > std::fabs(cl)) LowerLateralMax(lateralWanted + dl - (rightAllowed == 0 ? 3.0f : 0.0f));
  else RaiseLateralMin(lateralWanted + dh + (leftAllowed == 0 ? 3.0f : 0.0f));
}

// Steers to lateralWanted plus lateralSmooth, an offset that changes a little per update, so a
// jump in the corridor doesn't become a jump of the wheel.
void AIDriver::FilterLateralTarget() {
  const float old = lateralTarget;
  lateralTarget = lateralWanted;
  // This state takes the wanted lateral as it is and leaves the smoothing state and the rate
  // untouched.
  if (state == 5) return;
  // This clamped value is only the goal for lateralSmooth; the final target is put together
  // further down.
  if (lateralTarget > lateralMax) lateralTarget = lateralMax;
  else if (lateralTarget < lateralMin) lateralTarget = lateralMin;

  const bool obstacle = obstacleMin < obstacleMax;
  // Steps per update, not per second: one unit takes 40 updates at 0.025 and 12 at 0.09.
  float rateLeft = obstacle ? 0.09f : 0.025f;
  float rateRight = rateLeft;
  if (passSide < 0) rateLeft = std::max(rateLeft, 0.07f);
  if (passSide > 0) rateRight = std::max(rateRight, 0.07f);

  if (branchId == 1) lateralCorrection = 0.0f;
  if (wideMax < wideMin) wideMin = wideMax = (wideMin + wideMax) / 2.0f;
  float lo = edgeLeft;
  float hi = edgeRight;
  // Around an obstacle only the edges bind, so the car may use the strip between road width and
  // edge.
  if (!obstacle) {
    lo = std::max(lo, wideMin);
    hi = std::min(hi, wideMax);
  }
  const auto outside = [&](float x) { return x < lo ? lo - x : (x > hi ? x - hi : 0.0f); };
  // The return step grows with the aim's index and the overshoot: index 2 gives 0.09, and 4 units
  // outside raise it to 0.2.
  float k = 0.03f * static_cast<float>(aimIndex + 1);
  if (const float e = outside(lateralWanted + lateralSmooth); e > 0.0f) k = std::max(k, 0.05f * std::max(1.0f, e));
  if (const float e = outside(lateralWanted + lateralCorrection); e > 0.0f) {
    const float c = 0.05f * std::max(1.0f, e);
    k = std::max(k, c);
    // lateralCorrection is not added to the target here; it acts through k and the squeeze tests
    // below.
    lateralCorrection += lateralWanted + lateralCorrection < lo ? c : -c;
  }
  if (leftSqueezeUntil > now && lateralWanted + lateralCorrection < lateralMin) {
    // Being squeezed out of the corridor speeds up the move back: 2 units below lateralMin allow
    // at least 0.15 per update.
    rateRight = std::max(k, 0.075f * std::max(1.0f, lateralMin - lateralWanted - lateralCorrection));
    lateralCorrection = (lateralMin + lateralCorrection) / 4.0f;
  }
  if (rightSqueezeUntil > now && lateralWanted + lateralCorrection > lateralMax) {
    rateLeft = std::max(k, 0.075f * std::max(1.0f, lateralWanted + lateralCorrection - lateralMax));
    lateralCorrection = (lateralMax + lateralCorrection) / 4.0f;
  }
  const float smoothed = lateralWanted + lateralSmooth;
  if (smoothed < lo) lateralSmooth += k;
  else if (smoothed > hi) lateralSmooth -= k;
  else lateralSmooth = StepTowards(lateralSmooth, lateralTarget - lateralWanted, rateRight, rateLeft);

  const Waypoint* aim = Aim();
  // Added after the smoothing, so that this call's limits and steps work on the wanted lateral
  // without the learned part.
  if (branchId == 0 && lineCode == 8 && aim != nullptr) lateralWanted += LearnedAt(*aim).lateral;
  lateralTarget = lateralWanted + lateralSmooth;
  // Beyond an edge the target is only nudged by 0.1, not clamped, which avoids a sudden change.
  if (lateralTarget < edgeLeft) lateralTarget += 0.1f;
  else if (lateralTarget > edgeRight) lateralTarget -= 0.1f;
  // The inner max keeps the limits in order, as std::clamp requires.
  if (state == 17 || state == 24 || state == 25) lateralTarget = std::clamp(lateralTarget, lateralMin, std::max(lateralMin, lateralMax));
  // 0 means no override, so a lateral of exactly 0 can't be requested this way.
  if (lateralOverride != 0.0f) lateralTarget = lateralOverride;
  if (turnOffsetUntil > now) {
    if (turnCorrection < -0.01f) lateralTarget += 1.5f;
    else if (turnCorrection > 0.01f) lateralTarget -= 1.5f;
  }
  lateralTarget = Finite(lateralTarget);
  lateralSmooth = Finite(lateralSmooth);
  lateralCorrection = Finite(lateralCorrection);
  // The target lies outside what UpdateReach found possible; that method clears the flag again.
  if (lateralTarget > reachMax || lateralTarget <= reachMin) limitFlag = 1;
  waypointChanged = 0;
  // Needs the target saved on entry, and is 0 when no time has passed.
  lateralRate = dt > 0.0f ? (lateralTarget - old) / dt : 0.0f;
}

// Turns lateralTarget into a share of full lock from -1 to 1, positive to the right. On the road
// it corrects the lateral the car is heading for, elsewhere it points the car at the target.
void AIDriver::Steer() {
  const Waypoint* current = lookAhead[0];
  const Waypoint* aim = Aim();
  if (vehicle == nullptr || current == nullptr || aim == nullptr) {
    steer = 0.0f;
    return;
  }
  const Vector3& direction = lineCode == 8 ? aim->lineDir : aim->lane0Dir;
  const Vector3 base = aim->linePoint + direction * (aim->segmentLength * aimFraction);
  const Waypoint* before = current->prev != nullptr ? current->prev : current;
  Vector3 across;
  // The car's lateral axis, positive to its right like every offset.
  across.Cross(before->normal, heading);
  Vector3 m = aim->perp;
  const Vector3 position = vehicle->Position();
  const float cm = across.Dot(m);
  const float lock = steerLock > 0.0f ? steerLock : 1.0f;
  // Below 0.1 the car is nearly square to the path, and dividing by cm would throw the crossing
  // point far away.
  if (branchId == 0 && onRoad != 0 && cm > 0.1f) {
    // The lateral at which the car, going straight on, would cross the aim's lateral line.
    const float t = (position - base).Dot(across) / cm;
    const float distance = (base + m * t - position).Length();
    // With target 3, t = 1, distance 20 and a lock of 0.5, the angle is about 0.1 rad and the
    // result about 0.2.
    steer = std::atan2(lateralTarget - t, distance) / (0.98f * lock);
  } else {
    const Vector3 target = base + m * lateralTarget;
    float vx = target.x - position.x;
    float vz = target.z - position.z;
    const float hx = heading.x;
    const float hz = heading.z;
    const float lengths = std::sqrt((vx * vx + vz * vz) * (hx * hx + hz * hz));
    float angle = 0.0f;
    // 2 marks a missing direction (car on the target or no flat heading). Like a cosine rounded
    // above 1, it leaves the angle at 0.
    const float dot = lengths > 0.0f ? (vx * hx + vz * hz) / lengths : 2.0f;
    if (dot <= 1.0f) {
      angle = std::acos(std::max(dot, -1.0f));
      // The target's side: positive to the right of the heading.
      const float side = vx * hz - vz * hx;
      if (side < 0.0f) angle = -angle;
    }
    steer = angle / lock;
  }
  if (lineCode == 1 || lineCode == 3) steer = -steer;
  // NaN passes through std::clamp, so Finite has to come after it.
  steer = Finite(std::clamp(steer, -1.0f, 1.0f));
  if (state == 11) steer = 0.0f;
}
