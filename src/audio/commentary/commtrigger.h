#pragma once
// The spotter: four times a second on ovals it looks at the cars around the
// player's car, now (0.3 s ahead) and soon (1.8 s ahead), and calls who is
// alongside on which side ("Car Inside", "Cars Both Sides", "Clear", ...).
#include <string>
#include <vector>

#include "audio/commentary/spottercar.h"

class CommMain;

class CommTrigger {
 public:
  void Update(CommMain& owner);

  float lastCheckTime = -1.0e30f;
  std::string lastCall;  // at most 64 characters
  float repeatInterval = 3.5f;

 private:
  // The call for this pass from the cars around the player's car; empty
  // when nothing is to be said. May change the previous call.
  std::string Choose(CommMain& owner, float now, std::string& previous);

  std::vector<SpotterCarSamples> samples_;
  std::vector<SpotterCar> kept_;
};
