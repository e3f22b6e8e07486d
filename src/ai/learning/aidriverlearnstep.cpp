// The learning adjustment at each main-path waypoint: moves the waypoint's
// learned lateral offset against the car's lateral error and its learned
// speed value with how much the front tyres slide.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/waypoint.h"

namespace {

constexpr float kLearned2Max = 15.0f;
constexpr float kSteerDeadBand = 0.015f;
constexpr float kErrorFloor = 0.5f;
constexpr float kTrackingFloor = 0.15f;
constexpr std::int32_t kSmoothWalk = 50;
// Moves of a correction to the previous waypoint in one call, at most.
constexpr std::int32_t kMaxMoves = 50;

// Each value becomes 0.75 of itself plus 0.25 of the three's mean.
void SmoothThree(float& a, float& b, float& c, float most) {
  // The values 0, 4 and 8 have mean 4 and become 1, 4 and 7.
  const float mean = (a + b + c) / 3.0f;
  const auto step = [&](float v) { return std::min(0.75f * v + 0.25f * mean, most); };
  // All three are computed before any is stored, because the references may name the same waypoint
  // at a path's end.
  const float na = step(a), nb = step(b), nc = step(c);
  a = na;
  b = nb;
  c = nc;
}

// At a path's end the waypoint stands in for its missing neighbour, so callers can write through
// the reference without a null test.
Waypoint& PrevOf(Waypoint& w) { return w.prev != nullptr ? *w.prev : w; }
Waypoint& NextOf(Waypoint& w) { return w.next != nullptr ? *w.next : w; }

void SmoothAround(Waypoint& w, bool lateralToo) {
  Waypoint& p = PrevOf(w);
  Waypoint& n = NextOf(w);
  if (lateralToo) SmoothThree(p.learned1, w.learned1, n.learned1, FLT_MAX);
  SmoothThree(p.learned2, w.learned2, n.learned2, kLearned2Max);
}

// The amount with the sign of e, its size capped at 1.
float Capped(float amount) { return std::copysign(std::min(std::fabs(amount), 1.0f), amount); }

bool SameSide(double r, float x) { return (r < 0.0 && x < 0.0f) || (r > 0.0 && x > 0.0f); }
bool OtherSide(double r, float x) { return (r < 0.0 && x > 0.0f) || (r > 0.0 && x < 0.0f); }

}  // namespace

void AIDriver::LearnAtWaypoint(Waypoint* w, float x, bool fromTracking) { LearnStep(w, x, fromTracking, 0); }

// One learning step. Tracking calls arrive with depth 0; a waypoint whose offset is used up hands
// the error to the one before it by calling this again with fromTracking false.
void AIDriver::LearnStep(Waypoint* w, float x, bool fromTracking, std::int32_t depth) {
  if (w == nullptr || !std::isfinite(x)) return;
  Waypoint& p = PrevOf(*w);
  const float f = vehicle != nullptr ? 0.5f * (vehicle->SlideRatio(0) + vehicle->SlideRatio(1)) : 0.0f;
  const double r = turnCorrectionAtAim;
  // A tracking error is carried on by its growth: 0.6 after a stored 0.4 gives 0.8. A handed-back
  // error is used as it is.
  const float e = fromTracking ? 2.0f * x - learnLastError : x;

  bool active = false;
  // Corrections run while the steering keeps its remembered side and learnSettled is set. A swing
  // to the other side suspends them for this call, and a large error then also clears
  // learnSettled.
  if (learnSteerSign == 0 || (learnSteerSign == -1 && r < kSteerDeadBand) ||
      (learnSteerSign == 1 && r > -kSteerDeadBand)) {
    active = learnSettled != 0;
  } else if (std::fabs(e) > kErrorFloor) {
    learnSettled = 0;
  }
  if (r < -kSteerDeadBand) learnSteerSign = -1;
  if (r > kSteerDeadBand) learnSteerSign = 1;

  if (std::fabs(x) > kErrorFloor) {
    ++learnErrorCount;
    learnSettleAt = FLT_MAX;
    // Only the excess counts: an error of 0.7 adds 0.2 to the sum that ReportLearningLap compares
    // with the goal.
    learnError += std::fabs(x) - kErrorFloor;
  } else {
    learnErrorCount = 0;
  }
  // Fades corrections during a run of large errors: the third in a row gives 0.7, the tenth and
  // later 0.
  float u = 1.0f - 0.1f * static_cast<float>(std::min(learnErrorCount, 10));

  if (active && (std::fabs(e) > kTrackingFloor || !fromTracking)) {
    if (f <= 1.0f) {
      if (fromTracking && f < 0.8f && SameSide(r, x)) p.learned2 += 0.25f * (0.8f - f);
    } else {
      float k = 1.0f;
      if (w->learned2 > 0.0f) w->learned2 = 0.0f;
      // Where the speed value is already low or the offset large, this waypoint's cut shrinks to
      // 0.3, and the walk below moves part of it back to the nearest earlier waypoint with almost
      // no offset.
      if (w->learned2 < -4.0f || std::fabs(w->learned1) > 1.0f) {
        k = 0.3f;
        Waypoint* back = w;
        for (std::int32_t n = 0; n < kSmoothWalk && back != nullptr && std::fabs(back->learned1) > 0.1f; ++n)
          back = back->prev;
        if (back != nullptr && std::fabs(back->learned1) <= 0.1f) {
          back->learned2 -= std::min(f - 1.0f, 1.0f);
          SmoothAround(*back, true);
        }
      }
      // With a slide of 1.5, k 0.3 and u 0.7 this takes off 0.105.
      if (OtherSide(r, x)) w->learned2 -= (f - 1.0f) * k * u;
    }
    if (std::fabs(learnLastError) < std::fabs(e) || !fromTracking) {
      // An offset on the same side as the error is helping to cause it, so it is undone twice as
      // fast.
      if (w->learned1 * e > 0.0f) u *= 2.0f;
      // How far the offset already lies on the side the correction pushes to.
      const float pushed = e > 0.0f ? -w->learned1 : w->learned1;
      if (pushed > 6.0f) {
        // The depth limit and the test against the waypoint itself end the hand-back on a closed
        // path and at a path's start.
        if (depth < kMaxMoves && &p != w) LearnStep(&p, e, false, depth + 1);
      } else if (pushed > 4.0f) {
        // From here the earlier waypoint shares the correction: an error of 2 with u 1 moves this
        // one by 0.2 and the earlier one by 0.3.
        w->learned1 -= Capped(0.1f * u * e);
        p.learned1 -= Capped(0.15f * u * e);
      } else if (pushed > 2.0f) {
        w->learned1 -= Capped(0.1f * u * e);
        p.learned1 -= Capped(0.1f * u * e);
      } else {
        w->learned1 -= Capped(0.2f * u * e);
      }
    }
  }

  if (std::fabs(e) <= kTrackingFloor && fromTracking) {
    if (f < 0.8f && ((r < 0.0 && x < 0.1f) || (r > 0.0 && x > -0.1f))) p.learned2 += 0.25f * (0.8f - f);
    // FLT_MAX means no wait is running. The first small error starts a one-second wait; a small
    // error after it sets learnSettled and forgets the steering side, so either side may be
    // learned next.
    if (learnSettleAt != FLT_MAX && now > learnSettleAt) {
      learnSettled = 1;
      learnSteerSign = 0;
      learnSettleAt = FLT_MAX;
    } else if (learnSettleAt == FLT_MAX) {
      learnSettleAt = now + 1.0f;
    }
  }
  if (fromTracking) learnLastError = std::fabs(e);
  SmoothAround(*w, true);
}
