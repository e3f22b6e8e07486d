#pragma once
// The clock the surface effects run on: the replay's while one plays, the
// simulation's otherwise.
#include <cstdint>

struct EffectsTime {
  double now = 0.0;        // seconds
  float frameTime = 0.0f;  // this frame's step (negative while a replay runs backwards)
  bool replaying = false;
  bool forward = true;     // not replaying, or replaying forward
};

// Read from the video manager and the replay.
EffectsTime CurrentEffectsTime();
