#pragma once
// SetupManager: which setup each car takes for a session, and the garage
// setup's loading and saving. Computer and remote cars are given the name of
// a setup file (per track and session kind, or a fixed or favourite setup)
// that their vehicle reader loads; the player's car reads the garage's
// temporary setup file, filled from the chosen file or from the setup a
// server imposes. Favourites and fixed setups are remembered per track and
// car class in the profile's "FavoriteAndFixedSetups.gal".
#include <cstdint>
#include <string>
#include <vector>

#include "profile/playerfile/favoritesetuplist.h"

class Slot;
struct SetupFileHeader;

class SetupManager {
 public:
  static constexpr std::int32_t kFixedSetupMessage = 39;
  static constexpr std::int32_t kFixedSetupCapacity = 395;
  static constexpr std::int32_t kParcFermeCapacity = 385;
  static constexpr std::int32_t kParcFermeSetupOffset = 10;

  // A setup a server imposes: the message's type and its payload.
  struct ImposedSetup {
    std::int32_t type = 0;
    std::vector<std::uint8_t> payload;
  };

  // Chooses the slot's setup for the session; for the player (or with
  // asPlayer) also loads it into the garage setup.
  void SelectSetup(Slot& slot, bool keepVehicle, bool asPlayer);
  // Loads the garage setup from a setup file (or, with a message, from the
  // packed setup it carries); 0 on success, 1 on failure. Without a slot
  // the local player's; unless keepVehicle the slot's vehicle is read
  // first. The estimates are recomputed either way.
  int LoadSetup(const std::string& path, bool remember, const ImposedSetup* message, bool keepVehicle, Slot* slot);
  // Writes the garage setup to path (forced, texts refreshed); 1 when it
  // could not be written. With remember the loaded name becomes path.
  int SaveSetupFileAs(const std::string& path, bool remember);
  // Writes the garage setup to the temporary garage file; the setup keeps
  // its changed flag.
  int SaveSetupFile();
  // Every value of the garage setup at its default, sliders 0.5, unchanged,
  // no loaded name.
  void RevertToDefaults();
  // The garage setup's label for the menus; changedOut tells whether "*"
  // marks it as changed.
  std::string GetLoadedSetupLabel(bool* changedOut) const;

  // Records file as the favourite of the track (the current one when
  // empty) for the player's car class; 1 when an entry existed and replace
  // was not asked, else 0 (the favourites saved).
  int SetFavorite(const std::string& file, const std::string& trackFolder, bool replace);
  void RemoveEntriesForFile(const std::string& file);
  // The fixed or favourite setup of the slot's car for the current track
  // and session; false when none (or its file is gone: then dropped).
  bool FindFixedSetup(const Slot& slot, std::string& path);
  // The slot's setup for the session from its vehicle folder or the
  // season race's data; false (path empty) when there is none.
  bool GetSessionSetupPath(const Slot& slot, std::string& path) const;

  void LoadFavorites();
  void SaveFavorites();
  void Clear();

  // The player's folder, the temporary garage file and the setup folder.
  static std::string PlayerFolder();
  std::string TempGaragePath() const;
  static std::string SetupFolder();
  // What a setup file of the slot's car says in its header.
  static SetupFileHeader HeaderFor(const Slot& slot);
  // The class words a favourite is kept under for the slot's car
  // ("Unknown" when it is not in the vehicle list).
  static std::string ClassTextFor(const Slot* slot);

  std::string loadedName;
  std::string chosenFile;
  bool entriesLoaded = false;
  std::vector<AutoLoadEntry>& Entries();

 private:
  // The local player's slot when a player car is selected, in use and not remote.
  static Slot* LocalPlayerSlot();
  // The setup a server imposes now: its fixed setup, else (when the race's
  // "ParcFermeSetup" allows) its parc-fermé message; false when none.
  static bool ImposedNow(ImposedSetup& imposed);
};

// The program's one setup manager.
SetupManager& TheSetupManager();
