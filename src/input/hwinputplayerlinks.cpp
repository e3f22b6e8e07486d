/*
 * Forwards the player file's requests to HWInput; the name is slot 0's.
 */
#include "input/hwinputplayerlinks.h"

#include "input/hwinput.h"

ControllerFile& HWInputPlayerLinks::Controller() { return input_.Controller(); }

std::string HWInputPlayerLinks::ControllerName() { return input_.GetControllerName(0); }
