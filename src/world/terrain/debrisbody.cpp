/*
 * Moves a debris piece through a span of time in three-stage steps, working out the ground forces
 * afresh before each stage and retrying a step whose error is too large.
 */
#include "world/terrain/debrisbody.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShrink = 0.95;
constexpr double kShortestStep = 0.001;  // of the whole time

}  // namespace

DebrisBody::DebrisBody() = default;

void DebrisBody::ApplyGroundForces() { ::ApplyGroundForces(body, corners, groundNormal, groundPlane); }

void DebrisBody::Advance(double time) {
  const double shortest = kShortestStep * time;
  double remaining = time;
  double step = time;
  while (remaining > 0.0 && step > 0.0) {
    step = std::min(step, remaining);
    ApplyGroundForces();
    stepper_.Stage1(step);
    ApplyGroundForces();
    stepper_.Stage2(step);
    ApplyGroundForces();
    stepper_.Stage3(step);
    const double ratio = stepper_.ErrorRatio();
    // The shortest step is accepted whatever its error, so the loop ends.
    if (ratio >= 1.0 || step <= shortest) {
      remaining -= step;
      continue;
    }
    // A ratio of 0.25 retries with 0.95 x 0.5 = 0.475 of the step.
    step = std::max(kShrink * std::sqrt(ratio) * step, shortest);
    stepper_.Restore();
  }
}
