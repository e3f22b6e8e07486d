// Game's content calls: the content loading service does the work (the
// content lists belong to the player profile subsystem).
#include "app/game.h"

int Game::LoadMod(const char* modFile, const char* seasonFile, bool saveCareer) {
  return modules.content->LoadMod(modFile, seasonFile, saveCareer);
}

int Game::LoadContent() { return modules.content->LoadContent(); }

void Game::UnloadContent() { modules.content->UnloadContent(); }
