#include "menus/quickrace.h"

#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfile.h"

namespace {

// Tells the user which track the profile asks for and which tracks there are.
std::string MissingTrackMessage(const PlayerFile& playerFile) {
  std::string message = "The profile ";
  message.append(playerFile.path).append(" names the track \"");
  message.append(playerFile.sceneDescription.value.Text()).append("\" (\"Scene Description\"), which is not installed;");
  message.append(" the tracks there are:");
  for (const SceneEntry& scene : sceneList.entries) message.append(" ").append(scene.raceKey);
  return message;
}

}  // namespace

std::string SetUpQuickRace(PlayerFile& playerFile, std::uint32_t seed, bool withPlayer) {
  if (sceneList.Current() == nullptr) return "Quick race: the mod lists no track to race on";
  if (playerFile.NamesMissingScene()) return MissingTrackMessage(playerFile);
  randomSource.Fill(seed, seed);
  playerFile.SetNoPlayer(withPlayer ? 0 : 1);
  sceneList.SetCurrentRacePaths(&playerFile);
  // The quick-race copy of the settings becomes current, with the race
  // lengths of the chosen track.
  playerFile.SetGameMode(kModeQuickRace);
  TRACE(1, "Quick race on %s: %d opponents, %d laps, seed %u%s", playerFile.sceneDescription.value.Text(),
        playerFile.opponents[kModeQuickRace].value, playerFile.raceLaps[kModeCurrent].value, seed,
        withPlayer ? ", the player drives" : "");
  if (playerFile.opponents[kModeQuickRace].value <= 0)
    TRACE(1, "Quick race: \"QUICK Opponents\" is %d in the profile, so one car races alone",
          playerFile.opponents[kModeQuickRace].value);
  return {};
}
