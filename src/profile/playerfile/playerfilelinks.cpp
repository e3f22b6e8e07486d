#include "profile/playerfile/playerfilelinks.h"

#include "app/game.h"
#include "profile/playerfile/controllerfile.h"
#include "profile/playerfile/favoritesetuplist.h"
#include "profile/playerfile/playerfile.h"

namespace {

PlayerFileLinks defaultLinks;
PlayerFileLinks* registeredLinks = nullptr;

}  // namespace

void PlayerFileLinks::LoadMod(PlayerFile& playerFile, const char* mod, const char* season, int /*flag*/) {
  playerFile.gameDescription.Set(mod != nullptr ? mod : "");
  playerFile.season.Set(season != nullptr ? season : "");
}

int PlayerFileLinks::NetworkState() { return game.modules.netComm != nullptr ? game.modules.netComm->GetState() : 0; }

ControllerFile& PlayerFileLinks::Controller() {
  static ControllerFile controllerFile;
  return controllerFile;
}

FavoriteSetupList& PlayerFileLinks::FavoriteSetups() {
  static FavoriteSetupList favoriteSetups;
  return favoriteSetups;
}

PlayerFileLinks& playerFileLinks() { return registeredLinks != nullptr ? *registeredLinks : defaultLinks; }

void SetPlayerFileLinks(PlayerFileLinks* links) { registeredLinks = links; }
