#pragma once
// What the timing triggers ask of the safety car's controller: its auto-drive
// mode follows the timing lines it passes. The controller registers its
// implementation at start-up; the plain form is a program without one, whose
// mode never changes.
#include <cstdint>

class SafetyCarAutoDrive {
 public:
  virtual ~SafetyCarAutoDrive() = default;
  // The safety car passed timing line `code`: true when its mode changed.
  virtual bool SetMode(std::int32_t /*code*/) { return false; }
};
