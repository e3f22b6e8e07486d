#pragma once
// ScriptedInput: the player's controls from the front-end script's "inputs"
// lines, a stand-in for the input module's fixed-rate samples until that
// module drives the player's car. Each line sets the controls from its
// simulation time on, until the next line's time. Before the first line (or
// with none) the controls are the plain driver's: the brake held.
#include <functional>
#include <vector>

#include "vehicle/links/inputlink.h"

class ScriptedInput : public VehicleInput {
 public:
  struct Keyframe {
    double time = 0.0;
    PlayerInputs inputs;
  };

  void GetInputsAt(double stepLength, PlayerInputs& out, double endTime) override;
  // The controller's settings from the source the program gives (its
  // controller file); the plain ones without a source.
  ControllerSettings Settings() override { return settingsSource ? settingsSource() : VehicleInput::Settings(); }
  // Adds a keyframe (kept in time order; a later one at the same time
  // replaces it).
  void Add(const Keyframe& keyframe);
  void Clear() { keyframes_.clear(); }
  bool Empty() const { return keyframes_.empty(); }

  std::function<ControllerSettings()> settingsSource;

 private:
  std::vector<Keyframe> keyframes_;
};
