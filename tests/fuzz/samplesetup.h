#pragma once
// A sample car's definition read from the copied vehicles folder, with its
// setup at the stored defaults: the starting point the setup targets apply
// their input over.
#include <string>

#include "fuzzinput.h"
#include "samplevehicle.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

struct SampleCarSetup {
  // relativeFile: the definition below the Meridian class folder.
  explicit SampleCarSetup(const char* relativeFile) : file(SampleVehicleFolder() + relativeFile) {
    Require(definition.Load(file.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition) == 0,
            "the sample car loads");
    setup.AdoptDefaults();
  }
  std::string file;
  VehicleDefinition definition;
  VehicleSetup setup;
};
