#pragma once
// What the sound module reads of the race around it: the rain, the values
// the crowd level follows, and the player's car for the rain heard from the
// cockpit. The program registers the race's answers (RaceSoundLinks); the
// plain answers are those of a dry track with no session and no car.
#include <cstdint>

#include "audio/module/crowdlevel.h"

class SoundGameLinks {
 public:
  virtual ~SoundGameLinks() = default;
  // The weather's rain amount, 0..1.
  virtual float RainAmount() const { return 0.0f; }
  // The session type, phase and race control's times and laps, at the
  // session time now.
  virtual CrowdSession CrowdValues() const { return {}; }
  // The onboard cameras are the active camera group.
  virtual bool OnboardView() const { return false; }
  // Plays a one-shot sound event of the player's car (priority 2); false
  // when there is no player car under control.
  virtual bool PlayPlayerCarEvent(std::int32_t /*event*/, float /*gain*/) { return false; }
};
