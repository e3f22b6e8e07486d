/*
 * Supplies the default answers of PlayerFileLinks. Network state, music volume and controller
 * queries are forwarded through Linked to the service concerned, while the controller file and the
 * favourite setups fall back to objects kept here.
 */
#include "profile/playerfile/playerfilelinks.h"

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "profile/playerfile/controllerfile.h"
#include "profile/playerfile/favoritesetuplist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerinputlinks.h"

void PlayerFileLinks::LoadMod(PlayerFile& playerFile, const char* mod, const char* season, int /*flag*/) {
  // A null mod or season goes in as empty text, replacing the earlier choice.
  playerFile.gameDescription.Set(mod != nullptr ? mod : "");
  playerFile.season.Set(season != nullptr ? season : "");
}

int PlayerFileLinks::NetworkState() { return Linked<NetCommService>().GetState(); }

void PlayerFileLinks::SetMusicVolume(float volume) { Linked<SoundService>().SetMusicVolume(volume); }

ControllerFile& PlayerFileLinks::Controller() { return Linked<PlayerInputLinks>().Controller(); }

std::string PlayerFileLinks::ControllerName() { return Linked<PlayerInputLinks>().ControllerName(); }

ControllerFile& PlayerInputLinks::Controller() {
  // Built on the first call and shared by every later one.
  static ControllerFile controllerFile;
  return controllerFile;
}

FavoriteSetupList& PlayerFileLinks::FavoriteSetups() {
  static FavoriteSetupList favoriteSetups;
  return favoriteSetups;
}
