#pragma once
// The controller file as the input module holds it: the detected layout
// comes from its controller slots.
#include "profile/playerfile/controllerfile.h"

class HWInput;

class InputControllerFile final : public ControllerFile {
 public:
  explicit InputControllerFile(const HWInput& input) : input_(input) {}
  int DetectedLayout() const override;

 private:
  const HWInput& input_;
};
