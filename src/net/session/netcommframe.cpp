// The session's steps at each session start and in the frame: received
// records in with the host's watch for silent clients, and the upkeep with
// its "Connection lost" return to the front end.
#include <algorithm>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/osman.h"
#include "app/services/audio.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "net/filetransfer/filetransfer.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/session/slots.h"
#include "net/transport/interface.h"
#include "net/transport/winsock.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr int kReceiveFlushBytes = 256;
constexpr float kConnectionLostDelay = 5.0f;
constexpr int kFirstQualifying = 5;
constexpr int kLastQualifying = 8;
constexpr int kFirstRace = 10;
constexpr int kLastRace = 13;
constexpr int kRemoteControl = 2;
constexpr std::int32_t kAlertPriority = 2;
// The host's watch for a client whose car has gone silent (seconds since its
// last location): a slot that never sent one gets its count restarted, past
// the second limit the owner is kicked, past the third its node is dropped.
constexpr float kSilentSlotCheck = 150.0f;
constexpr float kSilentSlotKick = 300.0f;
constexpr float kSilentSlotDrop = 310.0f;

bool IsRace(std::int32_t type) { return type >= kFirstRace && type <= kLastRace; }

// Admission for the session type: everybody, except in races (and closed
// qualifying) where only spectators may come, when that is allowed.
int AdmissionFor(std::int32_t sessionType) {
  const bool closed = IsRace(sessionType) || (sessionType >= kFirstQualifying && sessionType <= kLastQualifying &&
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
  if (IsServer()) CheckSilentClients();
}

void NetComm::CheckSilentClients() {
  NetCommData& d = *data_;
  NetLinkSteps* link = d.parts.link;
  if (link == nullptr) return;
  DynMan& dynMan = Linked<DynMan>();
  for (std::int32_t slot = 0; slot < NetCommData::kSlotCount; ++slot) {
    const Slot* car = dynMan.GetSlot(slot);
    if (car == nullptr || car->ControlKind() != kRemoteControl) continue;
    const float age = link->SlotAge(slot);
    if (age <= kSilentSlotCheck) continue;
    if (d.dispatcher->LastLocationTime(slot) < 0.0f) {
      link->ResetSlotAge(slot);
      continue;
    }
    const std::int32_t owner = OwnerOfSlot(slot);
    if (owner < 0) continue;
    if (age > kSilentSlotDrop) {
      TRACE(1,
            "Haven't gotten slot %d update from node %d in 5 minutes (and kick didn't work?) ... we are destroying "
            "their node",
            slot, owner);
      d.transport->RemoveNode(owner);
    } else if (age > kSilentSlotKick) {
      KickNode(owner, "Server is not receiving updates from client");
    }
  }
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
  if (d.parts.remote != nullptr) d.parts.remote->ResetAllSamples();
  if (IsServer()) {
    if (d.parts.relay != nullptr) d.parts.relay->SeedAlternation(*this);
    d.transport->SetAdmission(AdmissionFor(game.sessionType));
    TopUpComputerCars();
  } else {
    d.timeSyncCountdown = 1.0f;
    ServerInfo description;
    if (GetSessionInfo(description)) description.Apply(Linked<PlayerFileItems>(), multiplayerOptions);
  }
  d.receiveIdleTime = 0.0f;
  if (d.parts.link != nullptr) d.parts.link->Reset();
  d.synchronised = false;
  d.waitingShown = false;
  d.focusLength = -1;
  if (IsRace(game.sessionType)) RaceStartAlert();
}

// Outside races the host fills the field with computer cars up to the
// number the profile (or the host's minimum) asks for.
void NetComm::TopUpComputerCars() {
  if (game.sessionType < 1 || game.sessionType > kLastQualifying) return;
  // "Minimum AI" of the host's options raises the profile's count.
  const std::int32_t wanted =
      std::max(Linked<PlayerFileItems>().opponents[kModeMultiplayer].value, multiplayerOptions.minimumAi.value);
  const std::int32_t have = data_->slots->Count();
  if (wanted > have) data_->slots->AddAIToNetGame(wanted - have, nullptr, nullptr);
}

// A race is about to start: a player looking elsewhere gets the game window
// back, and the alert sound plays.
void NetComm::RaceStartAlert() {
  const char* alertFile = Linked<PlayerFileItems>().netRaceWarning.value.Text();
  if (alertFile != nullptr && alertFile[0] != '\0' && !osMan.active) {
    osMan.Windows().RaiseGameWindow();
  }
  if (data_->alertSample == 0) return;
  const float unpositioned[3] = {0.0f, 0.0f, 0.0f};
  Linked<SoundService>().PlaySample(data_->alertSample, unpositioned, 1.0f);
  TRACE(2, "Race-start alert played (priority %d)", kAlertPriority);
}

void NetComm::Upkeep() {
  NetCommData& d = *data_;
  if (d.state == NetCommData::kOffline || d.transport == nullptr || Linked<PlayerFileItems>().disableNetComm.value)
    return;
  const float frameTime = static_cast<float>(Linked<VidManService>().FrameTime());
  if (!IsServer() || d.nodes.count > 1) d.receiveIdleTime += frameTime;
  if (d.transport->GetState() == Flitwire::Winsock::kIdle) {
    LoseConnection(frameTime);
    return;
  }
  RebuildNodeTables(false);
  if (!d.slotSyncSuspended) {
    d.slots->SyncSlots();
    d.slots->RequestMissingAI(frameTime);
  }
  if (d.state == NetCommData::kConnected) WatchHostTrack(frameTime);
  if (d.fileTransfer != nullptr) d.fileTransfer->Update();
  if (d.parts.link != nullptr) d.parts.link->Step(frameTime);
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
  d.dispatcher->CountDownSessionNotice(frameTime);
  ChatUpkeep(frameTime);
  RunPendingCommands(frameTime);
  if (!IsServer()) HoldForServer();
}

// The transport lost its session: remote cars go from the screen,
// "Connection lost" shows once, and five seconds later the front end's main
// menu comes back. Their last states are dropped as well, or the cars would
// be shown again from them until those states grew too old.
void NetComm::LoseConnection(float frameTime) {
  NetCommData& d = *data_;
  HideRemoteCars();
  if (d.connectionLostCountdown == kConnectionLostDelay && !d.connectionLostShown) {
    if (d.parts.remote != nullptr) d.parts.remote->ResetAllSamples();
    ShowMessage(textTable.Translate("Connection lost"));
    d.connectionLostShown = true;
  }
  // A paused game (a race held behind the menus) has no frame time: the
  // real time counts then, so the way back to the menus never stalls.
  const float realStep = static_cast<float>(Linked<VidManService>().RealFrameTime());
  d.connectionLostCountdown -= frameTime > 0.0f ? frameTime : std::max(realStep, 0.0f);
  if (d.connectionLostCountdown > 0.0f) return;
  TRACE(1, "NetComm: the session is lost; back to the main menu");
  LeaveSession();
  Linked<OptionsService>().BounceBackToMain(false);
  Linked<AppUIService>().GoToPage("MAIN MENU", false);
}

void NetComm::HideRemoteCars() {
  DynMan& dynMan = Linked<DynMan>();
  for (std::int32_t id = 0; id < DynMan::kSlots; ++id) {
    Slot* car = dynMan.GetSlot(id);
    if (car == nullptr || car->ControlKind() != kRemoteControl) continue;
    if (car->shown || car->displayFlag) TRACE(1, "NetComm: the remote car in slot %d is hidden", id);
    car->displayFlag = false;
    if (car->shown) car->SetShown(false);
  }
}
