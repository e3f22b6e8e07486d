#include "net/session/clocksync.h"

#include <algorithm>
#include <cmath>

namespace clocksync {

namespace {
// The share of a frame by which a correction moves the clock: a base rate,
// more while the offset is large and while the session is young.
constexpr double kBaseRate = 0.008;
constexpr double kLargeOffsetRate = 0.005;
constexpr double kLargeOffset = 0.25;
constexpr double kEarlyRate = 0.007;
constexpr double kEarlyUntil = 45.0;
}  // namespace

Outcome Decide(const Reply& reply) {
  Outcome out;
  const double c = reply.remote - reply.local;
  if (std::fabs(c) > kJumpLimit) {
    out.kind = Outcome::kJump;
    out.clock = reply.remote;
    out.setPhysicsClock = c > 0.0;
    out.restartReplay = reply.sessionTime < kReplayRestartBefore && std::fabs(c) > kReplayRestartLimit;
    return out;
  }
  // Trust the offset as much as this reply's round trip is as short as the
  // best one, but never move it by more than half the round trip.
  const double trust = reply.roundTrip > 0.0 ? reply.bestRoundTrip / reply.roundTrip * 0.75 + 0.25 : 1.0;
  const double half = reply.roundTrip / 2.0;
  const double adjusted = std::clamp(c * trust, c - half, c + half);
  if (std::fabs(adjusted) > kStepLimit) {
    const double sign = adjusted > 0.0 ? 1.0 : -1.0;
    out.kind = Outcome::kStep;
    out.clock = reply.remote - sign * kStepLimit;
    out.correction = sign * kStepLimit;
    out.noticeMs = static_cast<std::int32_t>(sign * std::round((std::fabs(adjusted) - kStepLimit) * 1000.0));
    return out;
  }
  out.correction = adjusted;
  return out;
}

double Absorb(double& correction, double frameTime, double sessionTime) {
  const double a = correction;
  if (a == 0.0) return frameTime;
  double b = kBaseRate * frameTime;
  if (std::fabs(a) > kLargeOffset) b += kLargeOffsetRate * frameTime;
  if (sessionTime < kEarlyUntil) b += kEarlyRate * frameTime;
  if (a < 0.0) {
    if (b < -a) {
      correction = a + b;
      return frameTime - b;
    }
  } else if (b < a) {
    correction = a - b;
    return frameTime + b;
  }
  correction = 0.0;
  return frameTime + a;
}

}  // namespace clocksync
