// A plain speed keeper until the speed planning is merged in: full throttle
// below the lowest of this step's targets, brakes above it.
#include <algorithm>

#include "ai/aidriver.h"

bool AIDriver::PlanSpeed() { return true; }

void AIDriver::SpeedControl() {
  const float want = std::min({targetSpeed, limitSpeed, speedHint > 0.0f ? speedHint : targetSpeed});
  throttle = speed < want ? 1.0f : 0.0f;
  brake = speed > want + 1.0f ? 1.0f : 0.0f;
}

void AIDriver::ShiftGears() {}
