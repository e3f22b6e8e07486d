#pragma once
// What the life cycle, the player file, the menus, the season, the network
// session and the replay ask of the content loading: switching the program
// to a mod and a season, and building and freeing the content lists of the
// loaded mod. The player profile subsystem implements it (ContentLoader);
// Game::LoadMod, Game::LoadContent and Game::UnloadContent call it.
#include "foundation/containers/rootbase.h"

class ContentLoadingService : public RootBase {
 public:
  // Results of LoadMod.
  static constexpr int kLoaded = 0;          // the mod and season asked for are loaded (or already were)
  static constexpr int kNoContent = 1;       // the mod has no track or no vehicle: the previous mod stays
  static constexpr int kModUnreadable = -1;  // the mod file cannot be read: the previous mod stays

  // Switches to the mod and season named by the two paths (only their file
  // names count; a mod without extension gets ".skm"); with saveCareer the
  // player's career of the previous mod is saved first.
  virtual int LoadMod(const char* /*modFile*/, const char* /*seasonFile*/, bool /*saveCareer*/) { return kLoaded; }
  // Builds the content lists of the mod in the data tree: 0 when content was
  // found, 1 when there is no track or no vehicle.
  virtual int LoadContent() { return 0; }
  // Frees what LoadContent built.
  virtual void UnloadContent() {}
  // Start-up, once the player file chose its profile: makes sure a mod is
  // loaded (the profile's, else the first installed one). 0 to go on; 1 when
  // the mod to start with has no track or no vehicle, after telling the user.
  virtual int LoadStartupMod() { return 0; }
};
