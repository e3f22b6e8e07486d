/*
 * Runs the game's side of a network session: the transport, the connection state, and the rules
 * and settings received from the host. All of this lives in the NetCommData behind data_, which
 * the methods read and change directly. GetState turns a finished join into a connection,
 * CheckConnection reports a lost one, and LeaveSession goes offline but keeps the transport, which
 * DestroyTransport later frees.
 */
#include "net/session/netcomm.h"

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/audio.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "net/filetransfer/filetransfer.h"
#include "net/session/dispatcher.h"
#include "net/session/slots.h"
#include "net/transport/interface.h"
#include "net/transport/sessionrecord.h"
#include "net/transport/winsock.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/setupmanager.h"

namespace {

bool NetworkDisabled() { return Linked<PlayerFileItems>().disableNetComm.value; }

}  // namespace

// NetCommData receives this object before data_ is set, so its constructor must not call methods
// here that use data_.
NetComm::NetComm() : NetCommService("NetComm"), data_(std::make_unique<NetCommData>(*this)) {}

NetComm::~NetComm() { DestroyTransport(); }

void NetComm::DestroyTransport() {
  if (data_->transport == nullptr) return;
  // The session record is freed through the transport, so this has to come before Destroy.
  if (data_->sessionRecord != nullptr) data_->transport->FreeSessionRecord(data_->sessionRecord);
  data_->sessionRecord = nullptr;
  Flitwire::Interface::Destroy(data_->transport);
  data_->transportReady = false;
}

int NetComm::Setup() {
  Entered("Setup");
  // Can only force the state to offline; otherwise the state is left as it was. The result is 0 in
  // both cases.
  if (!data_->transportReady || NetworkDisabled()) data_->state = NetCommData::kOffline;
  return 0;
}

void NetComm::Exit() {
  Entered("Exit");
  ReleaseAlertSample();
  DestroyTransport();
}

void NetComm::SetGameRunning(bool running) {
  if (data_->transport != nullptr) data_->transport->SetDatagramDelivery(running);
}

// Asking for the state can change it: the step from joining to connected is made here, once the
// transport reports that it has joined. IsServer and CheckConnection read the stored state and do
// not make that step.
int NetComm::GetState() {
  NetCommData& d = *data_;
  if (d.state == NetCommData::kJoining && d.transport != nullptr &&
      d.transport->GetState() == Flitwire::Winsock::kJoined) {
    d.state = NetCommData::kConnected;
    TRACE(1, "NetComm: connected to the host");
  }
  return d.state;
}

bool NetComm::IsServer() const {
  return data_->state == NetCommData::kHosting || data_->state == NetCommData::kHostingDedicated;
}

bool NetComm::IsOpenToAll() const { return data_->transport != nullptr && data_->transport->GetAdmission() == 2; }

std::int32_t NetComm::GetLocalNodeID() const {
  // Offline records carry node 0, as they always have.
  if (data_->transport == nullptr || data_->state == NetCommData::kOffline) return 0;
  return data_->transport->GetLocalNodeId();
}

// Depends on the transport alone, while GetLocalNodeID also gives 0 when the state is offline.
std::uint8_t NetComm::GetLocalNodeIndex() const {
  return data_->transport != nullptr ? data_->transport->GetLocalNodeIndex() : 0;
}

// The host's vehicle rules hold while race control's parc-fermé mode is on.
const VehicleMessage* NetComm::GetServerVehicleRules() const {
  const VehicleMessage& record = data_->storedVehicleRules;
  // The stored record exists even when no rules have arrived, so its type tells whether it holds
  // any. The pointer returned leads into data_ and is no copy; ClearServerVehicleRules empties the
  // same record.
  if (record.Type() != kVehicleRulesType) return nullptr;
  const std::int32_t mode = Linked<Steward>().parcFerme;
  return mode == 1 || mode == 2 ? &record : nullptr;
}

// Going offline hides the settings without erasing them, since the state is tested on each call.
const VehicleMessage* NetComm::GetServerSessionSettings() const {
  const VehicleMessage& record = data_->storedSessionSettings;
  return data_->state != NetCommData::kOffline && record.Type() == kSessionSettingsType ? &record : nullptr;
}

void NetComm::ClearServerVehicleRules() {
  NetCommData& d = *data_;
  // Has to be read before the header is overwritten, because the type is lost with it. The
  // player's setup is selected again only if rules were held, and after all the records are
  // emptied.
  const bool hadRules = d.storedVehicleRules.Type() == kVehicleRulesType;
  d.storedVehicleRules.header = NetCommData::kEmptyHeader;
  for (VehicleMessage& record : d.slotVehicleRules) record.header = NetCommData::kEmptyHeader;
  Slot* player = Linked<DynMan>().PlayerSlot();
  if (hadRules && player != nullptr) TheSetupManager().SelectSetup(*player, true, true);
}

namespace {
// Lets callers test for null to see that nothing is configured. The pointer belongs to the stored
// string and is invalid once that string changes.
const char* TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }
}  // namespace

const char* NetComm::GetConfiguredName() const { return TextOrNull(data_->networkName); }
const char* NetComm::GetConfiguredGameName() const { return TextOrNull(data_->gameName); }
const char* NetComm::GetJoinPassword() const { return TextOrNull(data_->gamePassword); }

// The transport object and the stored host records stay in place; Exit is what destroys the
// transport.
void NetComm::LeaveSession() {
  TRACE(1, "NetComm: leaving the session");
  if (data_->transport != nullptr) data_->transport->Leave();
  data_->state = NetCommData::kOffline;
  if (data_->fileTransfer != nullptr) data_->fileTransfer->Stop();
}

void NetComm::CheckConnection(float frameTime) {
  NetCommData& d = *data_;
  if (d.state != NetCommData::kHosting && d.state != NetCommData::kHostingDedicated &&
      d.state != NetCommData::kConnected)
    return;
  d.dispatcher->CountDownSessionNotice(frameTime);
  // The flag limits the message to one showing while the transport stays idle. It is not cleared
  // here, and the state is left unchanged.
  if (d.transport != nullptr && d.transport->GetState() == Flitwire::Winsock::kIdle && !d.connectionLostShown) {
    ShowMessage(textTable.Translate("Connection lost"));
    d.connectionLostShown = true;
  }
}
