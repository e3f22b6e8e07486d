#pragma once
// What the player file asks of the input module: its controller file and
// the first controller's name.
#include "profile/playerfile/playerinputlinks.h"

class HWInput;

class HWInputPlayerLinks final : public PlayerInputLinks {
 public:
  explicit HWInputPlayerLinks(HWInput& input) : input_(input) {}
  ControllerFile& Controller() override;
  std::string ControllerName() override;

 private:
  HWInput& input_;
};
