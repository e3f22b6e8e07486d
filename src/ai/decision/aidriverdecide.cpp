// The state step of a driving car: its health, the state's own work, the
// look-ahead entry it steers at and the lateral offset it wants, blended
// between the old and the new line during a change.
#include <algorithm>
#include <cmath>

#include "ai/aidriver.h"
#include "ai/waypoint.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/states/aistate.h"

float AIDriver::AimBand(std::int32_t k) const {
  return static_cast<float>(definitionWords[static_cast<std::size_t>(std::clamp(k, 0, 7))]);
}

bool AIDriver::DecideState() {
  const std::int32_t stateBefore = state;
  if (vehicle->DamageState() == 2 || vehicle->Fuel() <= 0.001f) Disable();
  minTargetSpeed = 5.0f;
  Waypoint* w = lookAhead[0];
  const float cautionSlowUntil = field_ != nullptr ? field_->cautionSlowUntil : -1.0f;
  if (w != nullptr && now < cautionSlowUntil) w->ApplySpeedRestriction(&speed, 0.1f, -1000.0f, 1000.0f, now);
  if (!StateStep()) return false;
  if (state == AIState::Disabled && PullOver(stateBefore)) return true;
  ChooseAim();
  BlendLines();
  return true;
}

void AIDriver::ChooseAim() {
  const float s = state == AIState::FormationToGridSpot ? 0.5f * speed : speed;
  std::int32_t k = 0;
  while (k < 8 && !(s < AimBand(k))) ++k;
  float fraction = 0.0f;
  if (k == 0)
    fraction = s / std::max(AimBand(0), 1.0f);
  else if (k < 8)
    fraction = (s - AimBand(k - 1)) / std::max(AimBand(k) - AimBand(k - 1), 1.0f);
  fraction = std::min(fraction + aimExtension, 2.0f);
  if (fraction > 1.0f) {
    ++k;
    fraction -= 1.0f;
  }
  aimIndex = k;
  aimFraction = fraction;
}

void AIDriver::BlendLines() {
  const Waypoint* aim = Aim();
  if (lineBlend <= 0.0f) {
    lateralWanted = LineOffset(lineCode, lineOffsetAdjust, aim);
    return;
  }
  if (!lineChangeBlocked) {
    lineBlend = std::max(0.0f, lineBlend - lineChangeRate);
  } else if (branchId != 1) {
    lineRevertTimer += dt;
    if (lineRevertTimer > 2.0f) {
      // Blocked too long: head back to the line being left.
      std::swap(lineCode, prevLineCode);
      std::swap(lineOffsetAdjust, prevLineOffsetAdjust);
      lineBlend = 1.0f - lineBlend;
      lineRevertTimer = 0.0f;
      lineStepLimit = 100.0f;
    }
  }
  const float d = LineOffset(lineCode, lineOffsetAdjust, aim);
  const float f = LineOffset(prevLineCode, prevLineOffsetAdjust, aim);
  float g = d * (1.0f - lineBlend) + f * lineBlend;
  if (std::fabs(g - d) <= lineStepLimit) {
    // Never overshoot: the step shrinks to what is left towards the new line.
    lineStepLimit = std::fabs(g - d);
  } else {
    lineBlend = std::fabs(f - d) < 0.1f ? 0.0f : lineStepLimit / std::fabs(f - d);
    g = d * (1.0f - lineBlend) + f * lineBlend;
  }
  lateralWanted = g;
}
