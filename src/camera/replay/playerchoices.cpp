/*
 * Holds copies of the profile's track names while a replay's are in the settings, and writes them
 * back once. Take does nothing while copies are held, so a second replay cannot store the first
 * one's track as the profile's.
 */
#include "camera/replay/playerchoices.h"

#include "app/services/profile.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfileitems.h"

void PlayerChoices::Take(const PlayerFileItems& settings) {
  if (held_) return;
  held_ = true;
  sceneFile_ = settings.sceneFile.value.Text();
  sceneDescription_ = settings.sceneDescription.value.Text();
  aiDatabaseFile_ = settings.aiDatabaseFile.value.Text();
}

bool PlayerChoices::PutBack(PlayerFileItems& settings) {
  if (!held_) return false;
  held_ = false;
  // The track first: a mod loaded again selects the profile's track in its
  // list by these names.
  settings.sceneFile.Set(sceneFile_);
  settings.sceneDescription.Set(sceneDescription_);
  settings.aiDatabaseFile.Set(aiDatabaseFile_);
  Linked<PlayerFileService>().ApplyPendingMod();
  // Selected after ApplyPendingMod, so the lookup runs on the list the profile's own mod leaves.
  sceneList.SelectByRaceKey(sceneDescription_.c_str());
  TRACE(1, "Replay: the profile's own mod %s (season \"%s\") and track %s are back", settings.gameDescription.value.Text(),
        settings.season.value.Text(), sceneDescription_.c_str());
  return true;
}
