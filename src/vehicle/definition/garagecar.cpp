/*
 * Loads the garage's car: the definition, rewritten with the chosen upgrades where the vehicle has
 * a list, is read into definition and setup, and then the setup's defaults, texts and estimates
 * follow in that order.
 */
#include "vehicle/definition/garagecar.h"

#include "foundation/base/trace.h"
#include "foundation/files/memoryfilestore.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"

namespace {
constexpr const char* kUpgradedName = "?|GARAGE_H_D_V";
}  // namespace

bool GarageCar::Load(const VehicleEntry& entry, const UpgradeSelection& upgrades) {
  definition = VehicleDefinition();
  const bool upgraded = entry.upgradeList != nullptr &&
                        entry.upgradeList->WriteUpgradedFile(upgrades, entry.hdvFile.c_str(), kUpgradedName);
  const char* path = upgraded ? kUpgradedName : entry.hdvFile.c_str();
  const int read = definition.Load(path, setup, entry.fileName.c_str(), VehicleDefinition::kReadDefinition);
  // The upgraded text serves this one read, so it is deleted before the result is checked and a
  // failed load also drops it.
  if (upgraded) memoryFileStore.Delete(kUpgradedName);
  if (read != 0) {
    TRACE(1, "Garage: could not read the definition \"%s\"", entry.hdvFile.c_str());
    definition = VehicleDefinition();
    return false;
  }
  setup.AdoptDefaults();
  setup.FormatAllValues();
  setup.ComputeEstimates(definition);
  return true;
}
