#pragma once
// TrackWorkers: the two workers at the player's garage exit. The one on the
// lane side of the garage holds the car while traffic comes and waves it out
// once the lane is clear. Main thread only.
#include <cstdint>

#include "racecontrol/pitarea/animatedobject.h"

class Slot;

class TrackWorkers {
 public:
  enum Mode : std::int32_t { kHidden = 0, kHolding = 1, kWaving = 2 };
  // The nearest a worker stands to the lane's centre line (m).
  static constexpr float kMinimumOffset = 2.25f;

  // Loads both workers for the slot, places them and hides them.
  void Create(Slot& car);
  // Puts the worker on the lane side of the car's garage beside the pit
  // lane; none when the garage faces along the lane or there is no lane.
  void Place(Slot& car);
  void Hide();
  void Hold();
  void Wave();
  void Advance(float frameTime);

  AnimatedObject left;
  float leftHoldEnd = 0.0f;
  float leftWaveEnd = 0.0f;
  AnimatedObject right;
  float rightHoldEnd = 0.0f;
  float rightWaveEnd = 0.0f;
  AnimatedObject* active = nullptr;
  std::int32_t mode = kHidden;
  float modeTime = 0.0f;

 private:
  void ApplyMode();
};
