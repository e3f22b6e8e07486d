#pragma once
// What the section readers of one VehicleDefinition::Load share.
#include <string>

#include "vehicle/definition/vehicledefinition.h"

class VehicleSetup;

struct VehicleDefinition::LoadContext {
  VehicleSetup& setup;
  std::string file;   // the vehicle file, whose folder holds the companion files
  int mode;
  int gearLines = 0;  // gear setting lines of the current [DRIVELINE] section
};
