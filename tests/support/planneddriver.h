#pragma once
// A driver whose controls are a function of the step's end time (none set:
// hands and feet off), with the controller settings a test chooses.
#include <functional>

#include "vehicle/links/inputlink.h"

class PlannedDriver : public VehicleInput {
 public:
  void GetInputsAt(double, PlayerInputs& out, double endTime) override {
    out = PlayerInputs{};
    out.brake = 0.0f;
    if (plan) plan(endTime, out);
  }
  ControllerSettings Settings() override { return settings; }

  std::function<void(double, PlayerInputs&)> plan;
  ControllerSettings settings;
};
