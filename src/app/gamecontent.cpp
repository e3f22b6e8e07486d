// Game's content calls: the content loading service does the work (the
// content lists belong to the player profile subsystem).
#include "app/game.h"
#include "app/services/content.h"
#include "foundation/base/link.h"

int Game::LoadMod(const char* modFile, const char* seasonFile, bool saveCareer) {
  return Linked<ContentLoadingService>().LoadMod(modFile, seasonFile, saveCareer);
}

int Game::LoadContent() { return Linked<ContentLoadingService>().LoadContent(); }

void Game::UnloadContent() { Linked<ContentLoadingService>().UnloadContent(); }
