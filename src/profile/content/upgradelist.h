#pragma once
// The upgrade definitions of a vehicle's upgrades file: upgrade types with
// their levels, and upgrade classes with the selection computer drivers use.
// The upgrades module reads the file (it registers its reader at start-up);
// without a reader, or when the file cannot be read, a list stays empty.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/content/upgradeselection.h"

struct UpgradeLevel {
  std::int32_t price = 0;
  float classScore = 0.0f;  // what the level adds towards an upgrade class
  // Lines the level adds to the car's definition file (key=value lines,
  // modifier forms such as "Mass*=0.97" included).
  std::vector<std::string> hdvLines;
};

struct UpgradeType {
  std::string name;
  bool incremental = false;
  float saleFactor = 1.0f;
  std::vector<UpgradeLevel> levels;  // level 0 is the base
};

struct UpgradeClass {
  std::string name;
  float score = 0.0f;
  UpgradeSelection aiSelection;  // "AILIST"
};

class UpgradeList {
 public:
  // Fills the list from the file; false when it cannot be read.
  using Reader = bool (*)(const char* fileName, UpgradeList& list);

  static void SetReader(Reader reader);

  // Empties the list, then reads the file through the registered reader.
  void Read(const char* fileName);
  // Copies the vehicle's definition file into newFile (usually a memory
  // file, "?|..."), then appends for each upgrade type, in list order, the
  // definition lines of its installed level, after a line break. Nothing is
  // written when either file cannot be opened ("Could not open %s"); false
  // then, or when the copy could not be completed.
  bool WriteUpgradedFile(const UpgradeSelection& selection, const char* vehicleFile, const char* newFile) const;

  // The class whose name equals name (case ignored); null when none does.
  const UpgradeClass* FindClass(const char* name) const;

  std::vector<UpgradeType> types;
  std::vector<UpgradeClass> classes;
  std::string displayClassOverride;   // "DisplayClassOverride"
  std::int32_t baseVehiclePrice = 0;  // "BaseVehiclePrice"
  std::int32_t unlockExperience = 0;  // "UnlockExperience"
};
