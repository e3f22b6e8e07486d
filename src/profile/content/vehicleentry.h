#pragma once
// VehicleEntry: a vehicle in the content lists. It keeps the fields read from
// its ".veh" file, the full (existing) paths of its companion files,
// its skins, its onboard cameras and its shared upgrade list.
//
// Texts are bounded to the widths the lists and files exchange (kMax...
// characters); longer values are cut.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "profile/playerfile/localcamblock.h"
#include "profile/content/skinentry.h"
#include "profile/content/upgradeselection.h"

class ConfigLine;
class UpgradeList;
class VehicleScanContext;

class VehicleEntry {
 public:
  // The filter key of the physics files: a physics file written through a
  // TextReader with this key is read deciphered, any other as plain text.
  static constexpr int kPhysicsFileKey = 0x56C9;
  static constexpr std::size_t kMaxOtherCameras = 32;
  static constexpr std::size_t kDriverCount = 4;
  static constexpr std::size_t kExtraCount = 10;

  // Widths of the texts, without the terminator.
  static constexpr std::size_t kMaxGenString = 15;
  static constexpr std::size_t kMaxNumber = 7;
  static constexpr std::size_t kMaxName = 63;  // team, pit group, drivers, description, engine, ...
  static constexpr std::size_t kMaxClasses = 255;
  static constexpr std::size_t kMaxCategory = 255;
  static constexpr std::size_t kMaxFullTeamName = 127;
  static constexpr std::size_t kMaxTeamFigure = 15;  // founded, starts, poles, wins, championships
  static constexpr std::size_t kMaxSkinName = 127;
  static constexpr std::size_t kMaxCategoryLeaf = 31;

  VehicleEntry() = default;
  VehicleEntry(const VehicleEntry&) = delete;
  VehicleEntry& operator=(const VehicleEntry&) = delete;

  // Loads the file at fileName. Returns 0 if the vehicle can be offered, -1
  // if the file will not open, its classes fail `filter` (null means ""),
  // or a required companion (physics, cameras, head physics, sounds,
  // graphics) or one of their own references is missing. The context knows
  // the files of the scan and the vehicles listed so far; without one, the
  // vehicle's own folder is searched and nothing is shared.
  int Read(const char* filter, VehicleScanContext* context = nullptr);

  // Fills the cameras from camerasFile, or copies them from the first listed
  // vehicle that uses the same file. Returns 0, or 1 if the file will not open.
  int LoadCameras(const VehicleScanContext& context);
  // True if every file referenced from the physics file (or, for the graphics
  // check, the graphics file) exists, or an already listed vehicle shares it.
  bool CheckHDVReferences(const VehicleScanContext& context) const;
  bool CheckGraphicsArchives(const VehicleScanContext& context) const;
  // Rebuilds skins from the images in the vehicle's folder and below it.
  void ScanSkins(const VehicleScanContext& context);
  // First value of `key` in the vehicle file ("" if absent); false only when
  // the file cannot be opened.
  bool ReadKey(const char* key, std::string& out) const;

  // Most specific category name: for "GT,GT2" of team "Blue" (the
  // category text "GT,GT2,Blue") it is "GT2"; at most kMaxCategoryLeaf characters.
  std::string CategoryLeaf() const;
  // The class the career keeps track records under: the list's display class
  // override, else the class the selection reaches in the list, else the
  // category leaf.
  std::string RecordClass(const UpgradeSelection* selection, const UpgradeList* list) const;
  // Computes classSet: the class words without the names of upgrade classes
  // (and without "NO_AI", "AI_ONLY" and "PACECAR" when skipSpecialWords),
  // plus the class that the selection reaches in the upgrade list.
  void ParseClasses(const UpgradeSelection* selection, bool skipSpecialWords);
  // The class text that filters test: classSet when it is set, else classes.
  const std::string& ClassText() const { return classSet.empty() ? classes : classSet; }

  std::string fileName;  // full path as found, upper case: the entry's identity
  std::string hdvFile;
  std::string headPhysicsFile;
  std::string soundsFile;
  std::string cockpitFile;
  std::string graphicsFile;
  std::string spinnerFile;
  std::string camerasFile;
  std::string genString;
  std::string upgradesFile;
  UpgradeList* upgradeList = nullptr;  // shared, not owned
  UpgradeSelection aiUpgrades;
  std::string number;
  std::string team;
  std::string pitGroup;
  std::array<std::string, kDriverCount> drivers;
  std::string description;
  std::string engine;
  std::string manufacturer;
  std::string classes;  // class words sorted ignoring case, one blank between
  std::string classSet;
  std::int32_t baseVehiclePrice = -1;
  std::int32_t unlockExperience = -1;
  std::string category;  // declared category, "," and the team
  std::string fullTeamName;
  std::string teamFounded;
  std::string teamHeadquarters;
  std::string teamStarts;
  std::string teamPoles;
  std::string teamWins;
  std::string teamWorldChampionships;
  std::uint32_t color = 0xFFFFFFFFu;  // 0xFFRRGGBB
  std::string defaultLivery;
  std::vector<SkinEntry> trackLiveries;  // caption = track, file = livery
  std::string pitcrewLivery;
  std::vector<SkinEntry> skins;
  std::array<std::string, kExtraCount> extras;
  std::array<std::int32_t, kExtraCount> extraTexStages{};
  LocalCamBlock swingmanCamera;
  LocalCamBlock cockpitCamera;
  LocalCamBlock tvCockpitCamera;
  LocalCamBlock noseCamera;
  std::vector<LocalCamBlock> otherCameras;  // at most kMaxOtherCameras
  std::int32_t listIndex = -999;       // position in the vehicle list

 private:
  // The companion names a vehicle file gives, before they are resolved.
  struct CompanionNames;
  void ReadLine(ConfigLine& line, CompanionNames& names);
  // Resolves the companions; false when an important one is missing.
  bool ResolveCompanions(const CompanionNames& names, const VehicleScanContext& context);
  // The vehicle file's folder, with its separator.
  std::string Folder() const;
};
