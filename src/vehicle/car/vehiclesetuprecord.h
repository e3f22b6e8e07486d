#pragma once
// VehicleSetupRecord: a car's setup as the vehicle files fill it, with the
// definition it was read with, so that a setup file reads over that
// definition.
#include <memory>

#include "vehicle/car/vehicleparts.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

class VehicleSetupRecord : public SetupRecord {
 public:
  VehicleSetupRecord();
  void StoreChoicesAsDefaults() override { setup.AdoptDefaults(); }
  // Mode 0 reads a fresh definition and fills values from it; modes 1 and 2
  // read over the definition kept from the last mode 0.
  int Load(const char* name, const char* entryFile, std::int32_t mode, DefinitionValues& values) override;
  // The wheels start at the centres of the definition's multibody model
  // (standing in for the car graphics); where that file gives none they
  // start at the middle and the definition's tracks and wheelbases place
  // them.
  void SetupBodyModel(Vehicle& vehicle) override;
  VehicleSetup* Values() override { return &setup; }

  VehicleSetup setup;
  // Large (the torque curve): held apart from the record.
  std::unique_ptr<VehicleDefinition> definition;
};
