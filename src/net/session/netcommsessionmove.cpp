// Following the host: the move to another session type, and a client's
// regular look at the host's description for a change of track.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/menus.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "net/session/netcomm.h"
#include "net/session/slots.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/serverinfo.h"

namespace {

constexpr int kSessionMoveType = 44;
constexpr int kFirstPractice = 1;
constexpr float kTrackWatchPeriod = 12.5f;
constexpr float kUnknownTrackShown = -1.0f;
constexpr float kUnknownTrackLeave = -5.0f;
constexpr std::int32_t kConsoleLevel = 3;
constexpr std::uint32_t kConsoleColour = 0x01020304u;

// Cuts at the last slash of either kind, then at the last dot: "A\B.C\Track.SCN" gives "Track". A
// name with no dot comes back whole.
std::string Stem(const std::string& file) {
  std::string name = file.substr(file.find_last_of("\\/") == std::string::npos ? 0 : file.find_last_of("\\/") + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t n = 0; n < a.size(); ++n)
    if (std::tolower(static_cast<unsigned char>(a[n])) != std::tolower(static_cast<unsigned char>(b[n]))) return false;
  return true;
}

// The loaded track's name as a session description holds it.
std::string LoadedTrack() {
  std::string name = Stem(Linked<PlayerFileItems>().sceneFile.value.Text());
  // A local name too long for the description's field is cut to the same length, with one byte
  // left for the terminator; compared whole, it would never match the host's.
  const std::size_t room = sizeof(ServerInfo{}.trackName) - 1;
  return name.substr(0, room);
}

}  // namespace

void NetComm::MoveToSession(std::int32_t sessionType) {
  NetCommData& d = *data_;
  const bool host = IsServer();
  // A client already in this type does nothing, while the host goes on even for the type it is in
  // and so restarts it.
  if (!host && sessionType == game.sessionType) return;
  TRACE(1, "NetComm: moving to session type %d", sessionType);
  if (host) {
    if (sessionType == kFirstPractice) d.slots->ClearEntries();
  } else {
    // Holds until the next SendStep, which clears the flag each time it runs.
    d.slotSyncSuspended = true;
    d.timeSyncCountdown = 1.0f;
  }
  if (Linked<AppUIService>().GetTopPageName() == nullptr) Linked<OptionsService>().BounceBackToMain(false);
  game.SetSession(sessionType);
  Linked<OptionsService>().RequestSessionRestart();
  if (host) {
    // This has to follow SetSession: SessionRecord stamps game.sessionType into the header, so
    // header and payload byte then both name the new session.
    VehicleMessage record = SessionRecord(kSessionMoveType, 1);
    record.WriteU8(0, static_cast<std::uint8_t>(sessionType));
    SendMessage(record, 2, -1);
  }
}

// Every 12.5 s a client reads the host's description: a track it lacks is
// reported once and, after a few more seconds, makes it leave; a track it
// has is loaded at the next look.
void NetComm::WatchHostTrack(float frameTime) {
  NetCommData& d = *data_;
  d.trackWatchCountdown -= frameTime;
  // Below zero the host's description is read on every call until a branch sets the countdown up
  // again; after a failed read the next call tries again.
  if (d.trackWatchCountdown >= 0.0f) return;
  ServerInfo description;
  if (!GetSessionInfo(description)) return;
  // The change takes two calls: one finds the track installed and sets the flag, the next loads it
  // from a freshly read description.
  if (d.trackChangePending) {
    TakeHostTrack(description);
    return;
  }
  const std::string track(description.trackName.data(), strnlen(description.trackName.data(), description.trackName.size()));
  if (track.empty() || SameName(track, LoadedTrack())) {
    d.trackWatchCountdown = kTrackWatchPeriod;
    return;
  }
  if (sceneList.IndexOfScene((track + ".SCN").c_str()) >= 0) {
    d.trackChangePending = true;
    return;
  }
  // A first look at, say, -0.02 reports the track and sets exactly -1. Later frames fail this
  // strict test and fall on towards -5, which gives the player about four seconds to read the
  // message. If the host changes to an installed track meanwhile, the branches above take it.
  if (d.trackWatchCountdown > kUnknownTrackShown) {
    const std::string text =
        std::string(textTable.Translate("Cannot find the current track (or SKM mismatch):")) + " " + track + ".SCN";
    Linked<OnScreenService>().AddMessage(text.c_str(), kConsoleLevel, kConsoleColour);
    ShowMessage(text.c_str());
    d.trackWatchCountdown = kUnknownTrackShown;
  }
  if (d.trackWatchCountdown < kUnknownTrackLeave) {
    TRACE(1, "NetComm: the host's track %s is not installed; leaving", track.c_str());
    d.trackWatchCountdown = kTrackWatchPeriod;
    LeaveSession();
  }
}

// Writes the host's description into the local settings, then selects its scene. Clearing
// sessionChanging lets OpenCountdownStep request the time again; clearing trackChangePending
// returns WatchHostTrack to comparing names.
void NetComm::TakeHostTrack(const ServerInfo& description) {
  NetCommData& d = *data_;
  description.Apply(Linked<PlayerFileItems>(), multiplayerOptions);
  if (d.parts.link != nullptr) d.parts.link->Reset();
  const std::string track(description.trackName.data(), strnlen(description.trackName.data(), description.trackName.size()));
  sceneList.SelectByFile((track + ".SCN").c_str());
  sceneList.SetCurrentRacePaths(nullptr);
  OptionsService& options = Linked<OptionsService>();
  if (!options.monitorMode) options.BounceBackToMain(false);
  Linked<AppUIService>().GoToPage("MPCLIENTGRID", false);
  d.trackWatchCountdown = kTrackWatchPeriod;
  d.sessionChanging = false;
  d.trackChangePending = false;
}
