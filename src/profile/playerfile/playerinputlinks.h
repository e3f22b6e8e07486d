#pragma once
// PlayerInputLinks: what the player file asks of the input module, the
// global controller file and the first game controller's name. Reached
// through PlayerFileLinks::Controller() and ControllerName(); the input
// module registers its answers at start-up. The plain form is a program
// without input devices: a controller file of its own and no controller.
#include <string>

class ControllerFile;

class PlayerInputLinks {
 public:
  virtual ~PlayerInputLinks() = default;
  virtual ControllerFile& Controller();
  // The first game controller's product name; empty when there is none.
  virtual std::string ControllerName() { return {}; }
};
