/*
 * Puts a joined network session's track into the profile: the name is read from the session's
 * description, looked up among the listed scenes, and the scene found is made current before its
 * paths go into the player file. Each failure comes back as a text for the caller to show, while
 * an empty string means the start may go on.
 */
#include "menus/networktrack.h"

#include "app/services/net.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "profile/content/contentservices.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfile.h"

namespace {

constexpr const char* kMissingTrack = "Cannot find the current track (or SKM mismatch):";

std::string InstalledTracks() {
  std::string list;
  for (const SceneEntry& scene : sceneList.entries) list.append(list.empty() ? "" : " ").append(scene.raceKey);
  return list.empty() ? "none" : list;
}

}  // namespace

std::string SetUpNetworkTrack(PlayerFile& playerFile) {
  ContentServices& session = Linked<ContentServices>();
  // Without a network session the empty answer lets an ordinary start go ahead with the profile's
  // own track.
  if (session.NetworkState() == 0) return {};
  SessionContentInfo info;
  if (!session.QuerySessionInfo(info))
    return "Network session: the session's description has not arrived, so its track is not known; join first "
           "and wait for the join to complete";
  const std::string& track = info.trackName;
  if (track.empty())
    return "Network session: the session's description names no track this program may look up (a plain file "
           "name is needed)";
  const std::int32_t position = sceneList.IndexOfRaceKey(track.c_str());
  // A negative position means that no listed scene has this race key.
  if (position < 0) {
    const std::string notice = std::string(textTable.Translate(kMissingTrack)) + " " + track + ".SCN";
    Linked<NetCommService>().ShowMessage(notice.c_str());
    return notice + " (the session's track is not installed here; the tracks here are: " + InstalledTracks() + ")";
  }
  sceneList.SetCurrent(position);
  sceneList.SetCurrentRacePaths(&playerFile);
  TRACE(1, "Network session: the session's track %s (%s)", track.c_str(), playerFile.sceneFile.value.Text());
  return {};
}
