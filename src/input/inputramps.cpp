/*
 * Turns key presses into gradual pedal and steering values, one step of dt at a time. Inputs on an
 * axis bypass the ramps but still store their value, so a later key ramp starts from there. Each
 * channel carries its value, and for the spring its velocity, from step to step, so calls must
 * follow in time order.
 */
#include "input/inputramps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSpringScale = 40.0f;
constexpr float kStepScale = 10.0f;
constexpr float kThrottleReleaseWithBrake = 1.5f;
// Steering back through the centre runs this much faster than steering out.
constexpr float kReturnFactor = 3.0f;

}  // namespace

InputRamps::Channel& InputRamps::Of(Pedal pedal) {
  switch (pedal) {
    case Pedal::kThrottle:
      return throttle;
    case Pedal::kBrake:
      return brake;
    case Pedal::kHandbrake:
      return handbrake;
    case Pedal::kClutch:
      break;
  }
  return clutch;
}

void InputRamps::Spring(Channel& channel, float rate, float drive, float dt, float low, float high) const {
  const float k = rate * kSpringScale;
  // A drive pushes at constant strength, while no drive pulls back to zero in proportion to the
  // value. Rate 0.5 gives k = 20, so a press over 0.01 s adds 0.2 to the velocity before damping.
  channel.velocity += drive != 0.0f ? k * dt * drive : -k * dt * channel.value;
  channel.velocity -= std::sqrt(k) * settings.damping * channel.velocity * dt;
  channel.value += channel.velocity * dt;
  // Stopping at the limit keeps leftover velocity from delaying the return.
  if (channel.value < low || channel.value > high) {
    channel.value = std::clamp(channel.value, low, high);
    channel.velocity = 0.0f;
  }
}

float InputRamps::StepPedal(Pedal pedal, bool axis, float analog, bool pressed, bool brakeHeld, float dt) {
  Channel& channel = Of(pedal);
  if (axis) {
    channel.value = analog;
    return channel.value;
  }
  const float rate = pedal == Pedal::kThrottle ? settings.throttle
                     : pedal == Pedal::kClutch ? settings.clutch
                                               : settings.brake;
  if (settings.weighted) {
    Spring(channel, rate, pressed ? 1.0f : 0.0f, dt, 0.0f, 1.0f);
    return channel.value;
  }
  const float step = rate * dt * kStepScale;
  if (pressed) {
    // The clutch goes down at once and ramps only on release; the other pedals ramp both ways.
    channel.value = pedal == Pedal::kClutch ? 1.0f : std::min(channel.value + step, 1.0f);
  } else {
    const float release = pedal == Pedal::kThrottle && brakeHeld ? step * kThrottleReleaseWithBrake : step;
    channel.value = std::max(channel.value - release, 0.0f);
  }
  return channel.value;
}

float InputRamps::StepSteering(bool axis, float analog, bool left, bool right, float dt) {
  Channel& channel = steering;
  if (axis) {
    channel.value = analog;
    return channel.value;
  }
  const float direction = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  if (settings.weighted) {
    Spring(channel, settings.steering, direction, dt, -1.0f, 1.0f);
    return channel.value;
  }
  const float w = settings.steering * dt * kStepScale;
  float& v = channel.value;
  if (direction == 0.0f) {
    v = v > 0.0f ? std::max(v - w, 0.0f) : std::min(v + w, 0.0f);
  } else if (direction < 0.0f) {
    // Right of the centre both subtractions apply: with w = 0.02, 0.5 becomes 0.44 and then 0.42.
    if (v > 0.0f) v -= kReturnFactor * w;
    v = std::max(v - w, -1.0f);
  } else {
    if (v < 0.0f) v += kReturnFactor * w;
    v = std::min(v + w, 1.0f);
  }
  return v;
}
