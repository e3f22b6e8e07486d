#pragma once
// GarageCar: the car the garage pages show: its own definition, loaded from
// the upgraded definition as a slot's car is, and the garage setup that the
// pages edit, the setup files fill and the estimates read. The program has
// one, reached as Linked<GarageCar>().
#include <string>

#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

class UpgradeSelection;
class VehicleEntry;

class GarageCar {
 public:
  // Reads the vehicle's definition with the selection's upgrades into the
  // garage definition and setup, then its setup file beside the definition
  // when there is one; the loaded indices become the defaults. False, with
  // a fresh definition, when the definition cannot be read.
  bool Load(const VehicleEntry& entry, const UpgradeSelection& upgrades);

  VehicleDefinition definition;
  VehicleSetup setup;
};
