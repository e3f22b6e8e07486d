#pragma once
// The upgrades of a vehicle, from the upgrade file its entry names: upgrade
// types with their levels (prices, class scores and the lines each level
// adds to the car's files), upgrade classes with the selection computer
// drivers use, and the track configurations of the "trackconfig*.ini" files
// beside it. The composition root registers the file reader at start-up;
// without it, or when the file cannot be read, a list stays empty.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "profile/content/configentry.h"
#include "profile/content/upgradeselection.h"

struct UpgradeLevel {
  std::string name, picture, description;
  std::string minimumClass;  // the lowest class a car with this level may be in
  std::int32_t price = 0;
  std::int32_t classScore = -1;  // towards the class; -1: the price counts
  std::int32_t iconLevel = 0;
  // The lines the level adds: graphics (key, value), sound, definition and
  // cockpit lines.
  std::vector<std::pair<std::string, std::string>> gen;
  std::vector<std::string> sfx, hdv, cpit;
};

struct UpgradeType {
  std::string name;
  std::vector<std::string> instances;  // scene instances the type controls
  bool incremental = false;  // level n needs and counts levels 1..n
  float resaleValue = 0.5f;
  std::vector<UpgradeLevel> levels;  // level 0 is the base
};

struct UpgradeClass {
  std::string name;
  UpgradeSelection aiSelection;  // "AILIST"
  std::int32_t score = 0;        // of the AI selection
  std::int32_t MaxScoreForClass = -1;
};

using TrackConfigEntry = VehicleConfigEntry;

class UpgradeList {
 public:
  // Fills the list from the file; false when it cannot be read (the list
  // is then emptied).
  using Reader = bool (*)(const char* fileName, UpgradeList& list);

  static void SetReader(Reader reader);

  // Empties the list, then reads the file through the registered reader.
  void Read(const char* fileName);
  // The list's last steps after reading: types without levels go, each
  // class gets its AI selection's score (and that score as its maximum when
  // none is given), the classes are sorted by their maximum.
  void FinishReading();

  // Look-ups without regard to case; null when none. A track config falls
  // back to the entry named "*".
  const UpgradeType* FindType(const char* name) const;
  const UpgradeClass* FindClass(const char* name) const;
  const TrackConfigEntry* FindTrackConfig(const char* name) const;

  // The price of the selection's levels (for an incremental type every
  // level up to the chosen one). A level past a type's last counts as the
  // last, traced.
  std::int32_t ScoreSelection(const UpgradeSelection& selection) const;
  // Bits a chosen level takes when packed: 1 for up to 2 levels ... 6 for
  // 33 or more (more than 64 is traced).
  static int BitsForLevels(std::size_t levels);
  // The chosen levels of every type in list order, packed into size bytes
  // from bit 0 of byte 0; what does not fit is traced and left out.
  void PackSelection(std::uint8_t* buffer, std::size_t size, const UpgradeSelection& selection) const;
  // Reads the same fields into selection, each held to the type's levels.
  void UnpackSelection(const std::uint8_t* buffer, std::size_t size, UpgradeSelection& selection) const;
  // The packed selection in 8 bytes as one number (byte 0 lowest).
  std::uint64_t PackedCode(const UpgradeSelection& selection) const;

  // Copies the vehicle's definition file into newFile (usually a memory
  // file, "?|..."), then appends after a line break the definition lines of
  // each type's chosen level, in list order. Nothing is written when either
  // file cannot be opened ("Could not open %s"); false then, or when the
  // copy could not be completed. WriteUpgradedSoundFile does the same with
  // the sound lines, through the plain file stream.
  bool WriteUpgradedFile(const UpgradeSelection& selection, const char* vehicleFile, const char* newFile) const;
  bool WriteUpgradedSoundFile(const UpgradeSelection& selection, const char* soundFile, const char* newFile) const;

  std::vector<UpgradeType> types;
  std::vector<UpgradeClass> classes;
  std::vector<TrackConfigEntry> trackConfigs;
  std::string displayClassOverride;    // "DisplayClassOverride"
  std::int32_t baseVehiclePrice = -1;  // "BaseVehiclePrice"
  std::int32_t unlockExperience = -1;  // "UnlockExperience"
  bool usesClasses = false;            // at least 3 types and 2 classes

 private:
  // Each type's packed field in a buffer of size bytes: its first bit and
  // its width; stops, traced, at the first that does not fit.
  void ForEachPackedField(std::size_t size,
                          const std::function<void(const UpgradeType&, std::size_t, int)>& visit) const;
  // The chosen level of a type as the selection gives it, a level past the
  // type's last (or below 0) traced and held to its levels.
  std::int32_t ChosenLevel(const UpgradeType& type, const UpgradeSelection& selection) const;
};
