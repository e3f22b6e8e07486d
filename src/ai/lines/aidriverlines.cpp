// Driving lines: the offset of each line code at a waypoint, blending
// between two lines during a change, the change itself with its refusals,
// grid rows spread across the road, and the strip a car reserves.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/driver/waypointsides.h"

namespace {

constexpr float kLaneStep = 3.5f;

}  // namespace

// Lane 0 is the first lane; any other number gives the second.
float AIDriver::Lane(std::int32_t lane, const Waypoint& w) const { return lane == 0 ? w.lane0Lat : w.lane1Lat; }

// Turns a line code into a lateral offset at w, or at the aim waypoint when w is null. `extra` is
// added before the weave and the road limit; a code without a case gives `extra` alone.
float AIDriver::LineOffset(std::int32_t code, float extra, const Waypoint* w) const {
  if (w == nullptr) w = Aim();
  if (w == nullptr) return 0.0f;
  float offset = 0.0f;
  switch (code) {
    case 0:
    case 1: {
      // The side is chosen at the aim waypoint whatever w is, so calls for different waypoints in
      // one step agree on it.
      const Waypoint* aim = Aim() != nullptr ? Aim() : w;
      const float el = LeftEdgeWidth(*aim);
      const float er = RightEdgeWidth(*aim);
      const bool nearerLeft = lateral + el < er - lateral + 1.0f;
      // Halfway between the road's side and a point 1.5 inside the edge width: with an edge width
      // of 9 and a road width of 5 the left offset is -6.25. The road limit below may pull it in
      // again.
      offset = nearerLeft ? (1.5f - el - LeftWidth(*w)) / 2.0f : (er - 1.5f + RightWidth(*w)) / 2.0f;
      break;
    }
    case 5: offset = Lane(0, *w) - 6.5f; break;
    case 6: offset = Lane(0, *w) - kLaneStep; break;
    case 7: offset = Lane(0, *w); break;
    case 8: offset = 0.0f; break;
    case 9: offset = Lane(1, *w); break;
    case 10: offset = Lane(1, *w) + kLaneStep; break;
    case 11: offset = -kLaneStep; break;
    case 12: {
      const bool careful = field_ != nullptr && field_->database != nullptr && field_->database->ultracarefulyellow != 0;
      offset = careful ? 0.0f : Lane(0, *w) + 1.75f;
      break;
    }
    default: break;
  }
  offset += extra;
  const bool learning = field_ != nullptr && field_->database != nullptr && field_->database->learningMode;
  const bool qualifying = field_ != nullptr && field_->IsQualifying();
  // Qualifying and learning use the plain offset, without weave or road limit.
  if (!qualifying && !learning) {
    // The test also keeps a period of 0 out of the division.
    if (weavePeriod != 0.0f) offset += weaveSine.Of(now / weavePeriod) * weaveScale * weaveAmplitude;
    // The whole car stays on the road: a line clamped onto the edge itself
    // would put half the car off it, and the steering's cut in a corner
    // takes it further.
    const float half = 0.5f * carWidth;
    const float right = RightWidth(*w) - half;
    const float left = -LeftWidth(*w) + half;
    // With 5 of road on either side and a car 2 wide, an offset of 6 becomes 4. A road narrower
    // than the car would give clamp reversed bounds, so its middle is taken.
    offset = left <= right ? std::clamp(offset, left, right) : 0.5f * (left + right);
  }
  return offset;
}

// lineBlend is the share of the previous line: 1 right after a change, 0 when it is done. At 0.25,
// a previous line at 4 and a new one at 0 give 1.
float AIDriver::BlendedLineOffset(const Waypoint* w) const {
  const float line = LineOffset(lineCode, lineOffsetAdjust, w);
  if (lineBlend <= 0.0f) return line;
  return lineBlend * LineOffset(prevLineCode, prevLineOffsetAdjust, w) + (1.0f - lineBlend) * line;
}

std::int32_t AIDriver::NearestLineCode(bool force) const {
  const bool localPlayer = vehicle != nullptr && vehicle->ControlKind() == 0;
  // Other cars follow their own code, so a search by position is made for them only when forced.
  if (!localPlayer && !force) return lineCode;
  const Waypoint* w = lookAhead[0];
  if (w == nullptr) return lineCode;
  const auto gap = [&](std::int32_t code) { return std::fabs(LineOffset(code, 0.0f, w) - lateral); };
  std::int32_t best = gap(9) <= gap(7) ? 9 : 7;
  // The strict comparison lets the earlier candidate win a tie, so 9 comes before 7 and both
  // before these.
  for (const std::int32_t code : {8, 10, 6})
    if (gap(code) < gap(best)) best = code;
  return best;
}

void AIDriver::SetLineOffsetAdjust(float lateralPosition) {
  // A line at -3 and a wanted position of -5 store -2, which LineOffset later adds back.
  lineOffsetAdjust = lateralPosition - LineOffset(lineCode, 0.0f, Aim());
}

// Starts a move to another line. A refusal returns false before anything is changed; a code
// already in use returns true and leaves a running change as it is.
bool AIDriver::ChangeLine(std::int32_t code, float rate, bool force, float within) {
  if (code == lineCode) return true;
  const Waypoint* current = lookAhead[0];
  if (current == nullptr || now < noLineChangeUntil || code == 13) return false;
  const bool paceCarOut = field_ != nullptr && field_->paceCarOut;
  // With a single driving line, only code 8 is open outside states 21 and 22 unless the pace car
  // is out. `force` does not lift this.
  if (code != 8 && drivingLines == 1 && state != 21 && state != 22 && !paceCarOut) return false;

  // The safety car skips the traction and traffic refusals.
  if (!IsSafetyCar()) {
    if (tractionCounter > 4) return false;
    const float newOffset = LineOffset(code, 0.0f, current);
    if (drivingLines == 1) {
      const bool left = newOffset < LineOffset(lineCode, lineOffsetAdjust, current);
      if (!force && left && leftAllowed == 0) return false;
      // Codes up to 6 need the right side free even when the move goes left.
      if (!force && (!left || code <= 6) && rightAllowed == 0) return false;
    } else if (!force) {
      const float d = newOffset - lateral;
      for (const NearCar& n : near) {
        if (n.other < 0 || std::fabs(n.sampleLongitudinal) >= carLength) continue;
        const float o = n.sampleLateral;
        // Refuses when a car overlapping lengthwise sits between here and the new line: for a move
        // of -3.5, one at -2 blocks and one at -5 does not.
        if ((d < 0.0f && o < 0.0f && o > d) || (d > 0.0f && o > 0.0f && o < d)) return false;
      }
    }
  }
  // Holds for forced changes and the safety car too.
  if (code == 11 && Lane(0, *current) > -kLaneStep + 1.0f && current->LaneClearance(-3) < 400.0f) return false;

  float previousAdjust = 0.0f;
  // Less than half of the running change is done, so the old previous line stays the start and
  // only the goal is replaced. The adjustment makes that start pass through the car's present
  // position, so restarting the blend causes no jump.
  if (lineBlend > 0.5f) {
    previousAdjust = lateral - LineOffset(prevLineCode, 0.0f, nullptr);
    lineCode = code;
  } else if (lineBlend > 0.0f) {
    // Past halfway, the unfinished goal becomes the start, shifted to the lateral position wanted
    // now.
    previousAdjust = lateralWanted - LineOffset(lineCode, 0.0f, nullptr);
    prevLineCode = lineCode;
    lineCode = code;
  } else {
    prevLineCode = lineCode;
    lineCode = code;
    const Waypoint* aim = Aim();
    // Offsets on different branches cannot be compared, so the adjustment stays 0 when the aim
    // lies on another one.
    if (aim != nullptr && aim->branchId == current->branchId) {
      const bool localPlayer = vehicle != nullptr && vehicle->ControlKind() == 0;
      previousAdjust = (localPlayer ? lateral : lateralTarget) - LineOffset(prevLineCode, 0.0f, nullptr);
    }
  }
  prevLineOffsetAdjust = previousAdjust;
  lineChangeBlocked = false;
  lineRevertTimer = 0.0f;
  lineBlend = 1.0f;
  lineChangeRate = rate;
  // An aggression of 0 allows 10.5 seconds and 1 allows 4; a positive `within` replaces this time
  // below.
  lineChangeUntil = now + 10.5f - 6.5f * personality.aggression;
  lineStepLimit = 100.0f;
  if (within > 0.0f) lineChangeUntil = now + within;
  return true;
}

void AIDriver::RestartLine() {
  // Off the main path the restart is put off by five seconds; -1 in restartTimer below means none
  // is waiting.
  if (branchId != 0) {
    restartTimer = now + 5.0f;
    lateralSmooth = 0.0f;
    lateralCorrection = 0.0f;
    return;
  }
  lateralWanted = LineOffset(lineCode, 0.0f, nullptr);
  restartTimer = -1.0f;
  // The wanted position jumps to the line, and the difference is kept for smoothing: a heading
  // lateral of 2 and a line at -1 leave 3.
  lateralSmooth = headingLateral - lateralWanted;
  lateralCorrection = lateralSmooth;
}

// Goes through the grid in rows of two. The first row keeps its places; each later car is set 2
// aside of the nearer place in the row ahead, if that is on the road and near enough to its own.
void AIDriver::SpreadGridRows(DriverField& field) {
  // The drivers by grid position (1 first).
  std::vector<AIDriver*> byPosition(DriverField::kSlots + 1, nullptr);
  std::int32_t cars = 0;
  for (std::int32_t k = 0; k < field.activeCars; ++k) {
    AIDriver* d = field.Driver(field.activeIds[static_cast<std::size_t>(k)]);
    if (d == nullptr || d->race_ == nullptr) continue;
    const std::int32_t p = d->race_->GridPosition();
    if (p >= 1 && p <= DriverField::kSlots) byPosition[static_cast<std::size_t>(p)] = d;
    ++cars;
  }
  // Far-off values stand for an empty front place: a present neighbour is always nearer, and if
  // both are missing no place is on the road, so the car keeps its own.
  std::array<float, 2> reference{9999.9f, 99999.9f};
  for (std::int32_t k = 0; k < 2; ++k) {
    AIDriver* d = byPosition[static_cast<std::size_t>(k + 1)];
    if (d == nullptr) continue;
    d->SetLineOffsetAdjust(d->lateral);
    reference[static_cast<std::size_t>(k)] = d->lateral;
  }
  if (cars <= 3) return;
  for (std::int32_t row = 3; row <= cars; row += 2) {
    // Starts as a copy, so an empty grid place passes on the reference ahead of it. It replaces
    // the reference only after the row, so both cars measure against the row ahead and not each
    // other.
    std::array<float, 2> chosen = reference;
    for (std::int32_t k = 0; k < 2 && row + k <= cars; ++k) {
      AIDriver* d = byPosition[static_cast<std::size_t>(row + k)];
      if (d == nullptr) continue;
      const float own = d->lateral;
      const float ref = std::fabs(reference[0] - own) <= std::fabs(reference[1] - own) ? reference[0] : reference[1];
      // A random bit picks which side is tried first, so the rows do not all lean one way.
      const bool heads = (field.rand.Next() & 1) != 0;
      float place = own;
      const Waypoint* w = d->lookAhead[0];
      for (const float side : {heads ? -2.0f : 2.0f, heads ? 2.0f : -2.0f}) {
        const float x = ref + side;
        const bool onRoad = w != nullptr && x < RightWidth(*w) && x > -LeftWidth(*w);
        // A car at 4 behind a reference of 2 may take 4 but not 0, which is 4 away.
        if (onRoad && std::fabs(x - own) < 3.0f) {
          place = x;
          break;
        }
      }
      d->SetLineOffsetAdjust(place);
      chosen[static_cast<std::size_t>(k)] = place;
    }
    reference = chosen;
  }
}

// Restricts speed behind the car over a strip as far to each side as its longer dimension: length
// 5, width 2 and lateral 1 give -4 to 6.
void AIDriver::ReserveStrip(bool fromVehicleWaypoint) {
  const Waypoint* current = lookAhead[0];
  if (current == nullptr || vehicle == nullptr) return;
  const float h = std::max(carLength, carWidth);
  const float m = LateralFromLine(*current, vehicle->Position());
  Waypoint* target = current->prev;
  if (fromVehicleWaypoint) {
    Waypoint* own = vehicle->NearestWaypoint();
    // Two waypoints before the vehicle's nearest; if either link is missing, nothing is reserved.
    target = own != nullptr && own->prev != nullptr ? own->prev->prev : nullptr;
  }
  if (target == nullptr) return;
  target->ApplySpeedRestriction(&speed, 0.25f, m - h, m + h, now);
}
