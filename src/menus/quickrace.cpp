#include "menus/quickrace.h"

#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfile.h"

bool SetUpQuickRace(PlayerFile& playerFile, std::uint32_t seed) {
  if (sceneList.Current() == nullptr) {
    TRACE(1, "Quick race: the mod lists no track to race on");
    return false;
  }
  randomSource.Fill(seed, seed);
  playerFile.SetNoPlayer(1);
  sceneList.SetCurrentRacePaths(&playerFile);
  // The quick-race copy of the settings becomes current, with the race
  // lengths of the chosen track.
  playerFile.SetGameMode(kModeQuickRace);
  TRACE(1, "Quick race on %s: %d opponents, %d laps, seed %u", playerFile.sceneDescription.value.Text(),
        playerFile.opponents[kModeQuickRace].value, playerFile.raceLaps[kModeCurrent].value, seed);
  if (playerFile.opponents[kModeQuickRace].value <= 0)
    TRACE(1, "Quick race: \"QUICK Opponents\" is %d in the profile, so one car races alone",
          playerFile.opponents[kModeQuickRace].value);
  return true;
}
