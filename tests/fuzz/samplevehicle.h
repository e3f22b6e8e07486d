#pragma once
// A copy of one sample vehicle class (the Meridian cars) inside the fuzzing
// folder, with the configuration's vehicles folder pointing at it, and the
// reading of one of its vehicles as the vehicle list reads it. A target
// writes its input over one or more of the copied files before the read.
#include <filesystem>
#include <string>

#include "app/config.h"
#include "fuzzinput.h"
#include "profile/content/vehicleentry.h"

// The copied class folder, with its separator; copied on first use.
inline const std::string& SampleVehicleFolder() {
  static const std::string folder = [] {
    const std::string vehicles = FuzzFolder() + "Vehicles/";
    std::filesystem::copy(std::string(VELORA_CONTENT_DIR) + "GameData/Vehicles", vehicles,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    config.SetVehiclesDir(vehicles.c_str());
    return vehicles + "Meridian/";
  }();
  return folder;
}

// Every companion a vehicle resolved: each must lie inside the vehicles
// folder, whatever the vehicle file named.
inline void RequireCompanionsInside(const VehicleEntry& entry) {
  const std::string root = FuzzFolder() + "Vehicles/";
  for (const std::string* path : {&entry.hdvFile, &entry.headPhysicsFile, &entry.soundsFile, &entry.cockpitFile,
                                  &entry.graphicsFile, &entry.spinnerFile, &entry.camerasFile, &entry.upgradesFile}) {
    Require(path->empty() || path->starts_with(root), "a companion file is found only inside the vehicles folder");
  }
}

// Reads the Arvane vehicle as a scan without context does, then asks what
// the lists and menus ask of an entry.
inline void ReadSampleVehicle() {
  VehicleEntry entry;
  entry.fileName = SampleVehicleFolder() + "Arvane/A9GT.veh";
  entry.Read(nullptr);
  RequireCompanionsInside(entry);
  entry.ParseClasses(nullptr, true);
  entry.CategoryLeaf();
  entry.RecordClass(nullptr, nullptr);
  std::string value;
  entry.ReadKey("Team", value);
}
