#pragma once
// ScriptedInput: the player's controls from the front-end script's "inputs"
// lines. Each line sets the controls from its simulation time on, until the
// next line's time; before the first line the brake is held. While it holds
// any line, the program drives the player's car from it instead of from the
// input module's samples.
//
// It also stands in for presses of named controls ("fire"): a fired control
// answers true once, to the first ControlFired that asks for it, so that a
// press waits until the car that reads it is there.
#include <string>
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

  // A press of the control of that display name ("Toggle AI Control").
  void Fire(const std::string& control) { fired_.push_back(control); }
  // True once for each press of that control, which it takes.
  bool ControlFired(const char* control);

 private:
  std::vector<Keyframe> keyframes_;
  std::vector<std::string> fired_;
};
