#pragma once
// ScriptedInput: the player's controls from the front-end script's "inputs"
// lines. Each line sets the controls from its simulation time on, until the
// next line's time; before the first line the brake is held. While it holds
// any line, the program drives the player's car from it instead of from the
// input module's samples.
#include <vector>

#include "vehicle/links/inputlink.h"

class ScriptedInput {
 public:
  struct Keyframe {
    double time = 0.0;
    PlayerInputs inputs;
  };

  // The controls at that time; false (out untouched) while no line exists.
  bool InputsAt(double endTime, PlayerInputs& out) const;
  // Adds a keyframe (kept in time order; a later one at the same time
  // replaces it).
  void Add(const Keyframe& keyframe);
  void Clear() { keyframes_.clear(); }
  bool Empty() const { return keyframes_.empty(); }

 private:
  std::vector<Keyframe> keyframes_;
};
