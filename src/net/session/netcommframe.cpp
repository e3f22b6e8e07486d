// The session's steps in the game's frame and at each session start, in
// the plain form this program needs so far: received records in, the node
// tables and slots kept, this node announced, local records out.
#include <algorithm>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/session/slots.h"
#include "net/transport/interface.h"
#include "net/transport/winsock.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

constexpr int kReceiveFlushBytes = 256;
constexpr int kClientSendLimit = 2000;
constexpr float kConnectionLostDelay = 5.0f;
constexpr int kFirstQualifying = 5;
constexpr int kLastQualifying = 8;
constexpr int kFirstRace = 10;
constexpr float kTimeSyncPeriod = 12.0f;

// Admission for the session type: everybody, except in races (and closed
// qualifying) where only spectators may come, when that is allowed.
int AdmissionFor(std::int32_t sessionType) {
  const bool closed = sessionType >= kFirstRace || (sessionType >= kFirstQualifying && sessionType <= kLastQualifying &&
                                                   multiplayerOptions.closedMpQualifySessions.value);
  if (!closed) return 2;
  return multiplayerOptions.spectatorsWhenClosed.value ? 1 : 0;
}

}  // namespace

void NetComm::CopyClockForListener() {
  data_->clock.store(Linked<VidManService>().SessionClock());
  data_->sessionType.store(game.sessionType);
}

void NetComm::ReceiveHook() {
  CopyClockForListener();
  NetCommData& d = *data_;
  if (d.state == NetCommData::kOffline || d.transport == nullptr) return;
  d.transport->Flush(kReceiveFlushBytes);
  d.dispatcher->ReceiveStep();
}

void NetComm::SynchronizeWithServer() {
  NetCommData& d = *data_;
  if (d.state == NetCommData::kOffline || d.transport == nullptr) return;
  if (d.readyPending) {
    RebuildNodeTables(false);
    if (!IsServer()) TRACE(1, "Entering \"SynchronizeWithServer()\"");
  } else {
    d.readyPending = true;
  }
  if (IsServer()) {
    d.transport->SetAdmission(AdmissionFor(game.sessionType));
  } else {
    d.timeSyncCountdown = 1.0f;
    ServerInfo description;
    if (GetSessionInfo(description)) description.Apply(Linked<PlayerFileItems>(), multiplayerOptions);
  }
}

void NetComm::Upkeep() {
  NetCommData& d = *data_;
  if (d.state == NetCommData::kOffline || d.transport == nullptr || Linked<PlayerFileItems>().disableNetComm.value)
    return;
  const float frameTime = static_cast<float>(Linked<VidManService>().FrameTime());
  if (d.transport->GetState() == Flitwire::Winsock::kIdle) {
    LoseConnection(frameTime);
    return;
  }
  RebuildNodeTables(false);
  d.slots->SyncSlots();
  OpenCountdownStep(frameTime);
  if (d.readyPending && game.state >= Game::kRestart) {
    d.readyPending = false;
    if (IsServer()) {
      d.slots->SetSelfAsReady(-1);
      if (!d.trackAnnounced) TrackOpenChange(true);
    } else {
      SendServerOk();
    }
  }
}

// The transport lost its session: "Connection lost" for five seconds, then
// back to the front end.
void NetComm::LoseConnection(float frameTime) {
  NetCommData& d = *data_;
  if (d.connectionLostCountdown == kConnectionLostDelay) ShowMessage(textTable.Translate("Connection lost"));
  d.connectionLostCountdown -= frameTime;
  if (d.connectionLostCountdown > 0.0f) return;
  TRACE(1, "NetComm: the session is lost; back to the main menu");
  LeaveSession();
  Linked<AppUIService>().GoToPage("MAIN MENU", false);
}

// This machine's records go out: a client sends them to the host with its
// own slot; the host hands them to its bandwidth allocator, which then
// serves every client its share.
void NetComm::SendStep() {
  NetCommData& d = *data_;
  if (d.state == NetCommData::kOffline || d.transport == nullptr) return;
  const bool host = IsServer();
  const std::int32_t ownSlot = GetLocalSlot();
  const std::int32_t hostNode = d.nodes.hostNode;
  LocalEventsService& local = Linked<LocalEventsService>();
  local.IterateRewind();
  VehicleMessage record;
  while (local.IterateNext(record)) {
    if (record.Delivery() == VehicleMessage::kLocalOnly) continue;
    if (host) {
      d.parts.relay->Submit(record);
      continue;
    }
    if (d.state != NetCommData::kConnected || hostNode < 0) continue;
    if (record.SlotId() < NetCommData::kSlotCount && ownSlot >= 0) record.SetSlotId(ownSlot);
    SendMessage(record, 1, hostNode, kClientSendLimit);
  }
  if (host) d.parts.relay->ServeClients();
  d.transport->Flush(0);
  if (!host) FollowHostClock(static_cast<float>(Linked<VidManService>().FrameTime()));
}

// The client asks the host's clock every so often; its reply carries the
// host's session type, which a joining client takes up.
void NetComm::FollowHostClock(float frameTime) {
  NetCommData& d = *data_;
  d.timeSyncCountdown -= frameTime;
  if (d.timeSyncCountdown < 0.0f) {
    if (!d.sessionChanging) d.transport->RequestTime();
    d.timeSyncCountdown = kTimeSyncPeriod;
  }
  double remote = 0.0;
  std::uint8_t sessionType = 0;
  int length = 1;
  double roundTrip = 0.0;
  if (!d.transport->ReadTime(&remote, &sessionType, &length, &roundTrip) || length < 1) return;
  d.roundTrip = static_cast<float>(roundTrip);
  d.bestRoundTrip = std::min(d.bestRoundTrip, d.roundTrip);
  if (sessionType < 14) d.hostSessionType = sessionType;
}
