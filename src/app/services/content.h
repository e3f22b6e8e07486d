#pragma once
// Content loading as seen by its callers (life cycle, player file, menus,
// season, network session, replay): pick a mod and season, then build or
// tear down the lists of what that mod contains. The real implementation is
// the player profile subsystem's ContentLoader;
// Game::LoadMod, Game::LoadContent and Game::UnloadContent call it.
#include "foundation/containers/rootbase.h"

class ContentLoadingService : public RootBase {
 public:
  // Results of LoadMod.
  static constexpr int kLoaded = 0;          // the mod and season asked for are loaded (or already were)
  static constexpr int kNoContent = 1;       // the mod has no track or no vehicle: the previous mod stays
  static constexpr int kModUnreadable = -1;  // the mod file cannot be read: the previous mod stays

  // Makes the given mod and season current. Folders in the paths are ignored;
  // a mod name without an extension is taken as ".skm". If saveCareer is set
  // the career for the mod being left is written out first.
  virtual int LoadMod(const char* /*modFile*/, const char* /*seasonFile*/, bool /*saveCareer*/) { return kLoaded; }
  // Fills the data tree with the mod's content lists. Returns 0 on success,
  // 1 if the mod has no track or no vehicle at all.
  virtual int LoadContent() { return 0; }
  // Frees what LoadContent built.
  virtual void UnloadContent() {}
  // Start-up, once the player file chose its profile: makes sure a mod is
  // loaded (the profile's, else the first installed one). 0 to go on; 1 when
  // the mod to start with has no track or no vehicle, after telling the user.
  virtual int LoadStartupMod() { return 0; }
};
