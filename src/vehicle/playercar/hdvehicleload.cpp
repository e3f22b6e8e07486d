// Loading the player's car: the upgraded definition and the setup are read,
// the model bound, the bodies built and every physics value set.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "foundation/base/link.h"
#include "foundation/base/precisionguard.h"
#include "foundation/base/trace.h"
#include "foundation/files/memoryfilestore.h"
#include "physics/constraintfeedback.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"

namespace {

// Turns a slot's chosen car into a driven physics model. LoadPhysics settles which definition,
// setup and head files apply, writing a temporary upgraded definition when the slot has none
// prepared. LoadFromFiles then reads the definition and the setup into one setup object, binds the
// model, builds the bodies and applies the values, each stage resting on the one before. The
// loaded flag is set only once all of that has succeeded.
constexpr std::int32_t kTemporaryNameBase = 345;

// The setup file beside the car's definition: the same name, ".svm"; read
// when the garage chose no setup for the slot (no car presentation).
std::string SetupFileBeside(const std::string& definitionFile) {
  // An empty path must return early, since replacing its extension would yield a file called just
  // ".svm".
  if (definitionFile.empty()) return {};
  std::filesystem::path path(definitionFile);
  path.replace_extension(".svm");
  return path.string();
}

}  // namespace

bool HDVehicle::LoadPhysics(Slot& slot) {
  const VehicleEntry* entry = vehicleList.Entry(slot.entry.vehicleIndex);
  std::string name = slot.preparedDefinition;
  const bool formatted = name.empty();
  if (formatted) {
    char buffer[32];
    // The slot id keeps the names of different slots apart: id 2 gives "?|TEMP347_H_D_V".
    std::snprintf(buffer, sizeof buffer, "?|TEMP%03d_H_D_V", slot.Id() + kTemporaryNameBase);
    name = buffer;
    if (entry != nullptr && entry->upgradeList != nullptr) {
      entry->upgradeList->WriteUpgradedFile(slot.entry.upgrades, entry->hdvFile.c_str(), name.c_str());
    } else if (entry != nullptr) {
      Linked<VehicleParts>().WriteUpgradedFile(slot.vehicle, entry->hdvFile, name.c_str());
    }
  }
  const std::string vehicleFile = entry != nullptr ? entry->fileName : std::string{};
  // The slot's own choice wins over the file beside the definition; an empty result makes the
  // loader skip the setup.
  const std::string setupFile = !slot.setupFileName.empty() ? slot.setupFileName
                                : entry != nullptr                ? SetupFileBeside(entry->hdvFile)
                                                                  : std::string{};
  const std::string headFile = entry != nullptr ? entry->headPhysicsFile : std::string{};
  // The formatted flag lets the loader delete only a definition named here; a prepared one is left
  // in place.
  const bool loaded = LoadFromFiles(name, vehicleFile, setupFile, headFile, formatted, &slot.vehicle);
  // The player's own car looks back through its mirror from the driver's eye.
  if (loaded) Linked<VehiclePresentation>().PrepareMirror(slot);
  return loaded;
}

bool HDVehicle::LoadFromFiles(const std::string& definitionName, const std::string& vehicleFile,
                              const std::string& setupFile, const std::string& headFile, bool deleteDefinition,
                              Vehicle* car) {
  PrecisionGuard precision;
  // Release comes before the new owner, definition and setup are stored, so it acts on the
  // previous load.
  Release();
  owner = car;
  time = 0.0;
  step.stepLength = 1.0 / 360.0;
  constraintFeedback.positionGain = 82944.0;
  constraintFeedback.velocityGain = 576.0;
  definition_ = std::make_unique<VehicleDefinition>();
  ownSetup_ = std::make_unique<VehicleSetup>();
  VehicleDefinition& definition = *definition_;
  VehicleSetup& carSetup = *ownSetup_;
  const char* companionBase = vehicleFile.empty() ? nullptr : vehicleFile.c_str();
  const int read = definition.Load(definitionName.c_str(), carSetup, companionBase, VehicleDefinition::kReadDefinition);
  // The defaults are adopted between the two reads, so values from the setup file land on top of
  // them.
  carSetup.AdoptDefaults();
  // Deleting before the result is tested removes the temporary definition after a failed read too.
  if (deleteDefinition) memoryFileStore.Delete(definitionName);
  if (read != 0) {
    TRACE(1, "Player car: could not read the definition \"%s\"; the slot has no driven car", definitionName.c_str());
    return false;
  }
  // A missing setup file is no failure; the car goes on with what the definition gave.
  if (!setupFile.empty() && std::filesystem::exists(setupFile))
    definition.Load(setupFile.c_str(), carSetup, companionBase, VehicleDefinition::kReadSetupFile);
  if (!BindModel(definition.PhysicalModelFile)) {
    TRACE(1, "Player car: the model \"%s\" does not bind; the slot has no driven car",
          definition.PhysicalModelFile.c_str());
    return false;
  }
  setup = &carSetup;
  // A failed build undoes the binding, and the null chassis makes methods that test it return
  // early.
  if (!BuildBodies(carSetup, definition)) {
    model.Clear();
    bound = false;
    chassis = nullptr;
    return false;
  }
  ApplyPhysicsKeys(carSetup, definition);
  ApplyDrivingAids();
  LoadHeadPhysics(headFile, Vector3d{});
  loaded = true;
  TRACE(1, "Player car: %s on its full physics, %.1f kg, %d bodies", definitionName.c_str(), chassisMass,
        static_cast<int>(model.bodies.size()));
  return true;
}
