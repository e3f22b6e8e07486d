#pragma once
// ContentLoader: makes a mod and season current and assembles that mod's
// content lists. Game::LoadMod, Game::LoadContent and Game::UnloadContent
// call it via ContentLoadingService.
//
// A mod is a ".skm" file in the configuration's mods folder (GamesDir). Its
// entries, the add-on season files ("*.aos" in the mods folder that name
// the mod) and the driver files ("*.rcd" below DriversDir) live in the global
// data tree; a mod change replaces them. The mod's "ConfigOverrides" move
// content folders of the configuration.
//
// Mod files arrive from peers by file transfer, so what they say is checked:
// the mod name is a file name inside the mods folder, and an override is
// taken only for a folder (or file) inside the installation, never for the
// plugin folders or the master player file.
//
// A mod without tracks or vehicles is never left half loaded: the previous
// mod comes back (or, at start-up, nothing is loaded and LoadStartupMod
// reports it). Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/services/content.h"

class Career;
class PlayerFile;
struct CareerProfileValues;

class ContentLoader final : public ContentLoadingService {
 public:
  // FileChecksum parameters of the mod file and of the add-on season files,
  // the same on every machine.
  static constexpr std::uint8_t kModChecksumRange = 0x5B;
  static constexpr int kModChecksumWeight = 0x1D;
  static constexpr std::uint8_t kAddOnChecksumRange = 0x61;
  static constexpr int kAddOnChecksumWeight = 0x2B;
  static constexpr std::int32_t kNoSeasonChecksum = -99;
  // Longest names a network session transfers (without folder and extension).
  static constexpr std::size_t kMaxTransferName = 19;
  // Longest mod and season names taken from a path.
  static constexpr std::size_t kMaxName = 63;

  explicit ContentLoader(PlayerFile& profile, Career* profileCareer = nullptr);

  // See ContentLoadingService. On return the player file's "Game
  // Description" and "Season" entries say what got loaded.
  int LoadMod(const char* modFile, const char* seasonFile, bool saveCareer) override;
  int LoadContent() override;
  void UnloadContent() override;
  int LoadStartupMod() override;

  // Removes the add-on season files read before from the data tree and reads
  // the ones of the loaded mod (each with a "SeasonSum" in its season).
  void LoadAddOnSeasons();
  // Applies the loaded mod's "ConfigOverrides" to the configuration.
  void ApplyConfigOverrides();

  PlayerFile& playerFile;
  // The career whose per-mod choices a mod change takes over; none until
  // the program has one.
  Career* career = nullptr;

  // The mod file loaded ("" for none) and the path it was read from.
  std::string loadedMod;
  std::string loadedModPath;
  // The add-on season files read into the data tree.
  std::vector<std::string> addOnFiles;
  std::int32_t modChecksum = 0;
  std::int32_t seasonChecksum = kNoSeasonChecksum;

 private:
  // Reads the mod into the data tree and builds its content. kLoaded,
  // kModUnreadable (nothing of it stays in the tree) or kNoContent.
  int ReadMod(const std::string& path);
  // Reads the previous mod again after a failed switch.
  void RestorePreviousMod(const std::string& previousPath);
  // Step 4: the season; true when it changed.
  bool ChangeSeason(const std::string& season, bool modChanged);
  // Step 5: filters, the per-mod choices a career keeps with a profile (null:
  // none) and the choice lists.
  void ApplyChanges(const CareerProfileValues* choices);
  // The career's per-mod choices; none without a career.
  std::optional<CareerProfileValues> TakeCareerChoices() const;
  // Tells the user why the program cannot start.
  void ReportStartupFailure() const;

  // Why the last load left no mod loaded; "" when it did not.
  std::string failure_;
};
