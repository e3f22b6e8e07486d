#pragma once
// What the vehicles ask of the input module: the driver's inputs at each
// physics step from the samples, the controls by name, the keyboard, the
// bindings' names, the controller file's settings and the steering axis's
// response, and the force feedback.
//
// keyframes: the composition root may hand over a source of scripted
// inputs; while it answers (true), the physics takes its inputs from it.
// fired: a source of scripted control presses; a control it answers true for
// counts as pressed.
#include <functional>

#include "vehicle/links/inputlink.h"

class HWInput;

class HWInputVehicleLink final : public VehicleInput {
 public:
  explicit HWInputVehicleLink(HWInput& input) : input_(input) {}

  void GetInputsAt(double stepLength, PlayerInputs& out, double endTime) override;
  ControllerSettings Settings() override;
  double SteeringAxisCurve(double position) override;
  bool HeadlightsBound() override;
  std::string SpeedLimiterBinding() override;
  std::string HeadlightsBinding() override;
  bool ControlFired(const char* control) override;
  bool ControlHeld(const char* control) override;
  bool KeyHeld(std::int32_t code) override;
  float ForceFeedbackResetInterval() override;
  void SetUpForceFeedback() override;
  void UpdateForceFeedback() override;

  std::function<bool(double endTime, PlayerInputs& out)> keyframes;
  std::function<bool(const char* control)> fired;

 private:
  // The control of that name; -1 when there is none.
  static int ControlIndex(const char* name);
  std::string BindingName(int control);

  HWInput& input_;
};
