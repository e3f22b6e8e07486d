/*
 * Looks a driver up by name in the global data tree and turns the text values of the entry into
 * numbers. The tree has to be filled from the driver files first; a missing entry or key leaves
 * the default standing.
 */
#include "profile/playerfile/driverfile.h"

#include <cstdlib>

#include "foundation/datatree/datatree.h"
#include "foundation/base/random.h"

namespace {

// The driver's entry; null for an empty name or a driver without one.
const DataNode* DriverEntry(const char* driverName) {
  if (driverName == nullptr || *driverName == '\0') return nullptr;
  return dataTree.FindChild(driverName);
}

}  // namespace

DriverAbilities ReadDriverAbilities(const char* driverName) {
  DriverAbilities abilities;
  const DataNode* driver = DriverEntry(driverName);
  if (driver == nullptr) return abilities;
  if (const char* speed = driver->GetValue("Speed")) abilities.speed = static_cast<float>(std::atof(speed)) * 0.01f;
  if (const char* crash = driver->GetValue("Crash")) abilities.crash = static_cast<float>(std::atof(crash));
  if (const char* completed = driver->GetValue("CompletedLaps")) {
    abilities.completedLaps = static_cast<float>(std::atof(completed));
  }
  return abilities;
}

float DriverRating(const char* driverName) {
  const DataNode* driver = DriverEntry(driverName);
  const char* ability = driver != nullptr ? driver->GetValue("QualifyingAbility") : nullptr;
  if (ability == nullptr) return 1.0f;
  // The random term is drawn anew on each call, so an ability of 0.8 can give 0.7 once and 0.9
  // next: a sort should take the rating once per driver.
  return static_cast<float>(std::atof(ability)) + (randomSource.NextUnit() * 0.4f - 0.2f);
}
