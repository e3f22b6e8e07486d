#pragma once
// TimedFlag: a flag with a timer of how long it has been set. Setting it
// from clear restarts the timer at 0; setting it again while it is set, or
// clearing it, leaves the timer alone.
class TimedFlag {
 public:
  void Set(bool on);
  // The timer runs only while the flag is set.
  void Advance(float seconds);

  bool flag = false;
  float timer = 0.0f;
};
