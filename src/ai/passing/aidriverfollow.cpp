// Following a car ahead (how close this car may come and when it is held
// up, with the pressure that builds towards a pass), keeping a side against
// a car alongside, and the reaction to a car ahead in a double-file line.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/passing/nearcontext.h"
#include "ai/passing/quadratic.h"
#include "ai/states/aistate.h"

namespace {

// The path walk that looks for where a catch happens stops after this many
// waypoints: a catch further on does not bear on this step.
constexpr std::int32_t kCatchWalkLimit = 64;

// How far (metres) the other car sits aside beyond the least lateral offset
// at which the two cars' sides are apart. A car further aside than that may
// come closer behind it; one less far aside is still in line with it.
float AsideBeyondSides(float otherLateral, float halfWidths) {
  return std::fabs(otherLateral) - (halfWidths + NearReaction::kSideAir);
}

// Extends a "held until" time by `extra` seconds, from now when it lies in
// the past.
void Extend(float& until, float now, float extra) { until = std::max(until, now) + extra; }

}  // namespace

void AIDriver::FollowCar(std::int32_t index, float margin, float lateralWeight, bool toTarget) {
  if (field_ == nullptr || index < 0 || index >= kNearCars) return;
  const NearCar& e = near[static_cast<std::size_t>(index)];
  const AIDriver* o = field_->Driver(e.other);
  if (o == nullptr) return;
  // The safety car has no record of its own: what is kept about it lasts
  // for this call.
  Rival scratch;
  Rival& r = e.other < kSafetyCarId ? rivals[static_cast<std::size_t>(e.other)] : scratch;
  const float length = o->carLength;
  const float a = personality.aggression;
  const float aside = AsideBeyondSides(e.otherLateral, 0.5f * (carWidth + o->carWidth));
  // The braking deceleration is -1 until the speed planning has set it and
  // may be 0: a floor keeps the stopping allowance's sign and size sound.
  const float b = std::max(brakeDecel, 0.1f);
  float v = 9999.0f;

  const float q = std::max(-0.75f * e.otherAccel, static_cast<float>(o->queueDepth + 1));
  float s = -25.0f * e.closing * (1.35f - a) / b;
  const float ratio = speed <= 1.0f || speed <= e.gap ? 1.0f : (1.0f - e.gap / speed) * q;
  if (e.closing >= 0.0f)
    s -= ratio;
  else
    s *= ratio;

  if (e.closing > 0.0f) {
    // The other car pulls away: only a car already too close slows.
    const float d = length + margin - e.gap;
    if (d <= 0.0f) return;
    const float side = 10.0f * lateralWeight * (2.0f / 3.0f) * std::max(0.0f, aside);
    const float cap = speed + e.closing - d + side;
    if (std::isfinite(cap)) LowerSpeedTarget(cap, toTarget);
    return;
  }

  const float x = e.gap - (s + length + margin);
  if (x < 0.0f) {
    v = speed + x;
    Extend(r.heldUntil, now, 5.0f * dt);
  } else {
    float t = 0.0f;
    Waypoint* w = lookAhead[0];
    if (w != nullptr && SolveQuadratic(-e.otherAccel, speed - e.otherSpeed, -x, &t, nullptr)) {
      // Walk the path to where the gap is used up: how fast this car can be
      // there, against how fast the other car will be.
      const float corner = 0.9f * personality.refCornerSpeed;
      const float atSpeed = std::max(speed, 0.1f);
      float budget = t - w->segmentLength / atSpeed;
      float running = speedMargin - (speed - w->plannedSpeed);
      float expected = speed;
      bool reached = true;
      for (std::int32_t n = 0; budget > 0.0f; ++n) {
        if (n == kCatchWalkLimit) {
          reached = false;
          break;
        }
        Waypoint* next = NextOnPath(w, -1);
        if (next == nullptr) break;
        const float segment = w->segmentLength;
        running += next->plannedSpeed - w->plannedSpeed;
        w = next;
        if (w->plannedSpeed <= corner) break;
        const float nextExpected = running < 0.0f ? speed + running : expected;
        budget -= segment / std::max(0.5f * (expected + nextExpected), 0.1f);
        expected = nextExpected;
      }
      if (reached && w->plannedSpeed > corner) {
        v = e.otherSpeed - w->plannedSpeed + speed - 1.0f;
        if (brake <= 0.0f && targetSpeed < speed) Extend(r.heldUntil, now, 5.0f * dt * a);
      }
    }
  }
  if (!std::isfinite(v)) return;

  if (v < speed) {
    Extend(r.heldUntil, now, 5.0f * dt);
    queueDepth = std::max(queueDepth, o->queueDepth + 1);
  }
  float side = std::max(0.0f, aside - 0.25f) / 3.0f;
  if (field_->yellowState == 1 && field_->paceCarOut && o->speed > 10.0f) side = 0.0f;
  const float cap = v + 5.0f * lateralWeight * side;
  if (std::isfinite(cap)) LowerSpeedTarget(cap, toTarget);

  if (v < speed + a) {
    // Held up: the pressure to pass builds while it lasts.
    if (now <= r.pressureUntil) {
      r.pressure = std::min(r.pressure + 0.01f * b, std::max(speedMargin, r.pressure));
    } else {
      r.pressureStart = now;
      r.pressure = 0.2f * b;
    }
    r.pressureUntil = now + 0.5f;
    if (speedMargin > 15.0f && r.pressure > 3.0f && now - r.pressureStart > 2.0f) {
      r.passAttemptAt = now + 1.0f;
      for (std::int32_t j = 0; j < kNearCars; ++j) {
        const NearCar& other = near[static_cast<std::size_t>(j)];
        if (j == index || other.other < 0 || other.distSq >= NearCar::kIgnoredDistSq) continue;
        if (other.gap > 0.0f && other.gap < e.gap + 10.0f) r.passAttemptAt = -1.0f;
      }
    }
    r.maxPressure = std::max(r.maxPressure, r.pressure);
  }
}

bool AIDriver::SideBySide(std::int32_t index, float rate) {
  if (field_ == nullptr || index < 0 || index >= kNearCars) return true;
  const NearCar& e = near[static_cast<std::size_t>(index)];
  const AIDriver* o = field_->Driver(e.other);
  if (o == nullptr) return true;

  const bool human = o->vehicle != nullptr && o->vehicle->ControlKind() == 0 && o->race_ != nullptr &&
                     o->race_->IsLocalPlayer();
  if (human) {
    // A human alongside: keep to the side of where it has been lately.
    const float at = e.otherPathLateral + lateral;
    if (std::isfinite(at)) {
      humanLateral[static_cast<std::size_t>(humanLateralIndex)] = at;
      humanLateralIndex = (humanLateralIndex + 1) % static_cast<std::int32_t>(humanLateral.size());
    }
    float h = 0.0f;
    for (const float value : humanLateral) h += value;
    h /= static_cast<float>(humanLateral.size());
    std::int32_t result = 1;
    if (h > 0.0f && o->lateralRate >= 0.0f) {
      passSide = 1;
      result = RaiseLateralMin(h);
    } else if (h < 0.0f && o->lateralRate <= 0.0f) {
      passSide = -1;
      result = LowerLateralMax(h);
    } else {
      return true;
    }
    if (result != 1) {
      passSide = 0;
      return false;
    }
    return true;
  }

  // Another AI car: take its line when there is room on that side.
  const std::int32_t line = o->lineCode;
  if (line == lineCode) return true;
  const float leftDistance = std::min(freeAheadLeft, freeBehindLeft);
  const float rightDistance = std::min(freeAheadRight, freeBehindRight);
  if ((line < lineCode || line == 8) && (roomLeft < 0.1f || leftDistance < 3.0f)) return false;
  if ((line > lineCode || line == 8) && (roomRight < 0.1f || rightDistance < 3.0f)) return false;
  std::int32_t to = line;
  if (line == 10 && lineCode != 9) to = 9;
  if (line == 7 && lineCode == 10) to = 9;
  if (followLineDelay < 0.0f) {
    followLineDelay = 0.5f + static_cast<float>(field_->rand.Next()) / static_cast<float>(RandGenerator::kMax);
    return true;
  }
  followLineDelay -= dt;
  if (followLineDelay < 0.0f) return ChangeLine(to, rate, true, 5.0f);
  return true;
}

void AIDriver::ReactToCarAhead(std::int32_t index) {
  if (field_ == nullptr || index < 0 || index >= kNearCars) return;
  const NearCar& e = near[static_cast<std::size_t>(index)];
  const AIDriver* o = field_->Driver(e.other);
  if (o == nullptr) return;
  if (!(e.gap > 0.0f) || !(std::fabs(e.otherLateral) < 1.1f * 0.5f * (carWidth + o->carWidth))) return;
  FollowCar(index, 2.0f, 1.0f, true);
  if (race_ != nullptr && o->race_ != nullptr && race_->LinePosition() < o->race_->LinePosition() &&
      o->race_->InSecondLine())
    SetState(AIState::CautionFirstLine);
  const bool careful = field_->database != nullptr && field_->database->ultracarefulyellow != 0;
  if (!careful && o->limitSpeed < 0.6f * limitSpeed && targetSpeed < speed) SetState(AIState::CautionFirstLine);
  if (e.closing < -1.5f && e.gap / -e.closing < 2.0f && std::isfinite(lateral + e.otherLateral)) {
    if (e.otherLateral < 0.0f)
      RaiseLateralMin(lateral + e.otherLateral + 3.0f);
    else
      LowerLateralMax(lateral + e.otherLateral - 3.0f);
  }
}
