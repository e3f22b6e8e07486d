// Opening and closing the track, the client's join request and the host's
// moves to the next session and the next track.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"
#include "net/filetransfer/filetransfer.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/session/slots.h"
#include "net/transport/interface.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/playerfile/playerfilelinks.h"
#include "profile/session/fixedtextfield.h"
#include "profile/session/serverinfo.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

constexpr int kSessionClass = 3;
constexpr int kNextSessionType = 0;
constexpr int kJoinRequestType = 1;
constexpr int kNextTrackType = 3;
constexpr int kTrackClosedType = 32;
constexpr int kTrackOpenedType = 33;
constexpr int kFirstRaceSession = 10;
constexpr std::uint8_t kSpectatorsAllowed = 0x02;
constexpr std::int32_t kConsoleLevel = 3;
constexpr std::uint32_t kConsoleColour = 0x01020304u;
constexpr std::size_t kMaxTrackName = 63;
constexpr std::size_t kMaxJoinName = 23;

bool RaceSession() { return game.sessionType >= kFirstRaceSession; }

// The loaded scene's file name, without its folders.
std::string TrackName() {
  const std::string scene = Linked<PlayerFileItems>().sceneFile.value.Text();
  const std::size_t folder = scene.find_last_of("\\/");
  return scene.substr(folder == std::string::npos ? 0 : folder + 1).substr(0, kMaxTrackName);
}

// The track chosen for the session: the scene list's selected entry (the
// profile's scene file is set from it only when the session starts).
std::string SelectedTrack() {
  const SceneEntry* scene = sceneList.Current();
  return scene != nullptr ? scene->raceKey : std::string();
}

void ConsoleAndTrace(const std::string& text) {
  Linked<OnScreenService>().AddMessage(text.c_str(), kConsoleLevel, kConsoleColour);
  TRACE(1, "%s", text.c_str());
}

}  // namespace

// Stamps the record with forced delivery, no slot and the session type of this moment, so a call
// before game.SetSession gives a different header from one after it. Callers that speak of a car
// set the slot themselves, and those with a payload of varying size set the length once it is
// written.
VehicleMessage NetComm::SessionRecordOf(std::int32_t messageClass, std::int32_t type, std::int32_t length) {
  VehicleMessage record;
  record.time = static_cast<float>(Linked<VidManService>().SessionClock());
  record.header = VehicleMessage::MakeHeader(messageClass, VehicleMessage::kForced, type, length,
                                             VehicleMessage::kNoSlot, game.sessionType);
  record.sourceNode = GetLocalNodeID();
  return record;
}

VehicleMessage NetComm::SessionRecord(std::int32_t type, std::int32_t length) {
  return SessionRecordOf(kSessionClass, type, length);
}

ServerInfo NetComm::DescriptionFromSettings(const char* title) {
  ServerInfo description;
  description.Reset();
  description.FillFromSettings(Linked<PlayerFileItems>(), multiplayerOptions, title != nullptr ? title : "",
                               SelectedTrack(), Linked<PlayerFileLinks>().ScoringFreeSettings());
  return description;
}

bool NetComm::HostSession(const char* title, const char* password) {
  // Clients look the track up by the description's name: a name cut short
  // there would name no track of theirs.
  const std::string track = SelectedTrack();
  // A name as long as the array is refused as well, since one byte is needed for the terminator.
  if (track.empty() || track.size() >= ServerInfo().trackName.size()) {
    TRACE(1, "NetComm: cannot host on the track \"%s\": a session's track name has 1 to %d characters",
          track.c_str(), static_cast<int>(ServerInfo().trackName.size()) - 1);
    return false;
  }
  ShowMessage(textTable.Translate("Starting Session..."));
  return Host(DescriptionFromSettings(title), password);
}

// The host answers from its own copy; a client has to ask through GetSessionInfo, which can fail,
// and offline there is nothing to describe.
bool NetComm::SessionDescription(ServerInfo& out) {
  if (IsServer()) {
    out = data_->hostDescription;
    return true;
  }
  return data_->state != NetCommData::kOffline && GetSessionInfo(out);
}

bool NetComm::SessionTrackName(std::string& out) {
  ServerInfo description;
  if (!SessionDescription(description)) return false;
  out = ServerInfo::PlainContentName(GetFixedText(description.trackName));
  return true;
}

bool NetComm::SessionTrackLoaded() {
  std::string described;
  if (!SessionTrackName(described)) return false;
  const std::string loaded = TrackName();
  return StrIEqual(loaded.substr(0, loaded.rfind('.')).c_str(), described.c_str());
}

// The host changes trackOpen at once and tells everybody. A client closes at once too, but for an
// opening only starts the countdown that OpenCountdownStep runs down before it sets trackOpen.
void NetComm::TrackOpenChange(bool open) {
  NetCommData& d = *data_;
  const std::string track = TrackName();
  if (IsServer()) {
    SendMessage(SessionRecord(open ? kTrackOpenedType : kTrackClosedType, 0), 1, -1);
    d.trackOpen = open;
    d.trackAnnounced = true;
    const std::string text = open ? std::string(textTable.Translate("*** Opening")) + " " + track
                                  : std::string(textTable.Translate("*** Closing track"));
    ConsoleAndTrace(text);
    return;
  }
  if (open) {
    d.openCountdown = kOpenDelay;
  } else {
    d.trackOpen = false;
    // A negative countdown means none is running, so a closing that arrives during the delay
    // cancels the opening.
    d.openCountdown = -1.0f;
  }
  if (Linked<PlayerFileItems>().miscellaneous.value != 0) {
    const std::string text =
        std::string(textTable.Translate(open ? "*** The server opened" : "*** The server closed")) + " " + track;
    ShowMessage(text.c_str());
    TRACE(1, "%s", text.c_str());
  }
}

void NetComm::OpenCountdownStep(float frameTime) {
  NetCommData& d = *data_;
  if (IsServer() || d.openCountdown < 0.0f) return;
  // The exact comparison holds because the countdown was set to this very constant; each step then
  // takes off at least 0.01, so the time is requested on the first step of an opening only.
  if (d.openCountdown == kOpenDelay && !d.sessionChanging && d.transport != nullptr) d.transport->RequestTime();
  TRACE(2, "Applying frame time %.3f toward opening track (%.3f)", frameTime, d.openCountdown);
  // A frame time of 0 still counts as 0.01, so the countdown comes to an end, and a stall of 3 s
  // counts as 0.5 s.
  d.openCountdown -= std::clamp(frameTime, 0.01f, 0.5f);
  if (d.openCountdown <= 0.0f) {
    d.trackOpen = true;
    d.openCountdown = -1.0f;
  }
}

void NetComm::SendServerOk() {
  PlayerNodeInfo published;
  published.Reset();
  VehicleMessage record = SessionRecord(kJoinRequestType, 0);
  // With local player info at hand the request goes out empty. Otherwise it carries 0 in spectator
  // mode or else 3, a 16-bit zero, and the name from byte 3 without a terminator: "Max" gives
  // length 6.
  if (!GetLocalPlayerInfo(published)) {
    std::string name = data_->networkName.empty() ? Linked<PlayerFile>().GetDisplayName() : data_->networkName;
    name = name.substr(0, kMaxJoinName);
    record.WriteU8(0, multiplayerOptions.spectatorMode.value ? 0 : 3);
    record.WriteI16(1, 0);
    for (std::size_t n = 0; n < name.size(); ++n) record.WriteU8(3 + n, static_cast<std::uint8_t>(name[n]));
    record.SetLength(static_cast<int>(name.size()) + 3);
  }
  SendMessage(record, 2, -1);
  TRACE(1, "Sending server OK request");
}

// Collects the nodes taking part and the entries of the slot table, sorts them by start position
// and writes the result both to gridOrder, which SendNextSession sends, and back to the cars.
void NetComm::BuildGridOrder() {
  struct Entry {
    std::int32_t key;
    std::int32_t slot;
  };
  SessionSlots& cars = Linked<SessionSlots>();
  const auto startPosition = [&cars](std::int32_t slot) {
    SessionCar* car = cars.Slot(slot);
    return car != nullptr ? car->startPosition : -1;
  };
  std::vector<Entry> entries;
  const NetCommData::NodeTable& table = data_->nodes;
  for (std::int32_t index = 0; index < table.count; ++index) {
    if (((table.info[index].flags >> PlayerNodeInfo::kParticipationShift) & 0x3) != 3) continue;
    const std::int32_t slot = SlotOfNode(table.ids[index]);
    // The start position is copied into the key here, before the loops below overwrite it in the
    // cars.
    entries.push_back({slot >= 0 ? startPosition(slot) : -1, slot});
  }
  for (std::int32_t n = 0; n < data_->slots->Count(); ++n) {
    const std::int32_t slot = data_->slots->EntrySlot(n);
    entries.push_back({startPosition(slot), slot});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Known positions come first in rising order, then the rest by slot: slots 4, 7, 1 and 3 with
    // keys 2, -1, 1 and -1 end as 1, 4, 3, 7.
    if ((a.key < 0) != (b.key < 0)) return a.key >= 0;
    return a.key >= 0 ? a.key < b.key : a.slot < b.slot;
  });
  // Cars first get their slot number plus one, so a car outside the order does not keep an old
  // position; the listed cars are then numbered by place from 1.
  for (std::int32_t slot = 0; slot < NetCommData::kSlotCount; ++slot)
    if (SessionCar* car = cars.Slot(slot)) car->startPosition = slot + 1;
  const std::size_t count = std::min(entries.size(), data_->gridOrder.size());
  for (std::size_t n = 0; n < count; ++n) {
    data_->gridOrder[n] = static_cast<std::uint8_t>(entries[n].slot);
    if (SessionCar* car = cars.Slot(entries[n].slot)) car->startPosition = static_cast<std::int32_t>(n) + 1;
  }
  data_->gridCount = static_cast<std::uint8_t>(count);
}

void NetComm::SendNextSession(std::int32_t node) {
  VehicleMessage record = SessionRecord(kNextSessionType, 1);
  // The order sent is the one BuildGridOrder last left in gridCount and gridOrder, so that has to
  // run first. Byte 0 holds the count and the slots follow: three cars give length 4.
  if (RaceSession()) {
    record.WriteU8(0, data_->gridCount);
    for (std::uint8_t n = 0; n < data_->gridCount; ++n) record.WriteU8(1 + n, data_->gridOrder[n]);
    record.SetLength(1 + data_->gridCount);
  }
  SendMessage(record, 1, node);
}

bool NetComm::NextSession() {
  NetCommData& d = *data_;
  if (!IsServer() || d.sessionChanging) return false;
  if (RaceSession() && (d.hostDescription.permissions & kSpectatorsAllowed) == 0) {
    // The walk uses a copy of the table, so a kick that changes the nodes cannot shift entries
    // under the index. The host's own node is spared even with participation 0.
    const NetCommData::NodeTable table = d.nodes;
    for (std::int32_t index = 0; index < table.count; ++index)
      if (((table.info[index].flags >> PlayerNodeInfo::kParticipationShift) & 0x3) == 0 &&
          table.ids[index] != GetLocalNodeID())
        KickNode(table.ids[index], "Spectators Disallowed In Race");
  }
  SendNextSession(-1);
  d.sessionOver = true;
  return true;
}

void NetComm::SendStartingOrder() {
  if (!IsServer()) return;
  BuildGridOrder();
  SendNextSession(-1);
}

void NetComm::ApplyServerStartingOrder() {
  if (GetState() == NetCommData::kConnected) data_->dispatcher->ApplyGridOrder();
}

bool NetComm::StartRaceSession() {
  // NextSession comes first because its record carries the session being left; MoveToSession then
  // changes game.sessionType and announces the new one. A refusal, on a client or during a change,
  // leaves the session as it is.
  if (!NextSession()) return false;
  MoveToSession(Game::kRace1);
  return true;
}

void NetComm::NextTrack() {
  NetCommData& d = *data_;
  if (!IsServer()) return;
  ServerInfo description;
  // Read first because the new description is built from the settings and takes over only the
  // session's name from the old one; a failed read changes nothing.
  if (!QuerySessionInfo(description)) return;
  d.slots->ReleaseAll();
  description.reserved = 0;
  TrackOpenChange(false);
  // Published before the next-track record goes out, so a client that reads the description after
  // that record can find the new track.
  PublishSessionInfo(DescriptionFromSettings(description.sessionName.data()));
  SendMessage(SessionRecord(kNextTrackType, 0), 2, -1);
  d.nextTrackPending = true;
  if (d.fileTransfer != nullptr) d.fileTransfer->Stop();
}

void NetComm::ResendConsistency() {
  if (data_->state == NetCommData::kConnected) data_->dispatcher->ResendConsistency();
}

void NetComm::KickNode(std::int32_t node, const char* reason) { data_->dispatcher->KickNode(node, reason); }
