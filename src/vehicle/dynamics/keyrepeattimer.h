#pragma once
// A held control that repeats: it fires on the press, again after a first
// delay, then at a steady rate. The timer is 0 while idle, counts up
// through the first delay, then counts down through each repeat interval.
namespace KeyRepeatTimer {

constexpr float kFirstDelay = 0.5f;
constexpr float kRepeatInterval = 0.06f;

// One frame of dt seconds with the control held; true when it fires.
bool Tick(float& timer, float dt);

}  // namespace KeyRepeatTimer
