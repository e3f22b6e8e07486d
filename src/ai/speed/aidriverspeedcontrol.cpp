// The longitudinal control of one step: traction, grip and steering cuts
// over the pedals of the speed targets.
#include <algorithm>
#include <cmath>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"

void AIDriver::SpeedControl() {
  if (vehicle == nullptr) return;
  LowerSpeedTarget(speedHint, true);
  PedalMap(targetSpeed - speed, 0.5f, 2.0f * dt);
  PedalMap(limitSpeed - speed, 0.5f, std::max(0.5f - 0.02f * static_cast<float>(queueDepth), dt));
}
