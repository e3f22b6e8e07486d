/*
 * Scores one car's hazard as a slow part that grows as its speed falls, plus a spin part that
 * counts even at full speed.
 */
#include "racecontrol/caution/incidentdanger.h"

#include <algorithm>

namespace {

constexpr float kOffTrackSpinShare = 0.67f;

}  // namespace

float EasedSlowSpeed(float slowBelow, float sinceGreen) {
  constexpr float kEase = 20.0f;
  if (sinceGreen >= kEase) return slowBelow;
  // With slowBelow 30, this gives -2 at 2 s, 10 at 5 s and the full 30 from 10 s on.
  return std::min(slowBelow, sinceGreen * 4.0f - 10.0f);
}

bool IsSlow(const CarHazard& car) { return car.speed < car.slowBelow; }

float CarDanger(const CarHazard& car) {
  const float w = car.weight;
  float danger = 0.0f;
  if (IsSlow(car)) {
    // The floor of 1 avoids a division by zero; a car rolling backwards clamps to 0 and so counts
    // as stopped.
    const float r = std::clamp(car.speed / std::max(car.slowBelow, 1.0f), 0.0f, 1.0f);
    const float q = 1.0f - r * r;
    if (car.offTrack) {
      danger = 0.1f * w * q + 0.05f * w;
    } else {
      danger = 0.3f * w * q;
      if (!car.drivenAway) danger += 0.1f * q + 0.05f * w;
    }
  }
  if (car.spinning) danger += car.spinSeverity * w * (car.offTrack ? kOffTrackSpinShare : 1.0f);
  return danger;
}
