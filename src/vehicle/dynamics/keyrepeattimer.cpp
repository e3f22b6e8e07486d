#include "vehicle/dynamics/keyrepeattimer.h"

namespace KeyRepeatTimer {

namespace {
// Marks a press in progress before any time has run.
constexpr float kJustPressed = 1e-9f;
}  // namespace

bool Tick(float& timer, float dt) {
  if (timer == 0.0f) {
    timer = kJustPressed;
    return true;
  }
  if (timer > 0.0f) {
    timer += dt;
    if (timer <= kFirstDelay) return false;
    // The time past the delay counts towards the first repeat.
    timer = kFirstDelay - timer;
    return true;
  }
  timer -= dt;
  if (timer >= -kRepeatInterval) return false;
  timer += kRepeatInterval;
  return true;
}

}  // namespace KeyRepeatTimer
