// Bringing the network session up with the program, hosting, joining, the
// session set-up at every load and closing a session.
#include <algorithm>
#include <cstdio>

#include "app/autostart.h"
#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/osman.h"
#include "app/services/audio.h"
#include "app/services/menus.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/texttable.h"
#include "net/filetransfer/filetransfer.h"
#include "net/session/bandwidthallocator.h"
#include "net/session/dispatcher.h"
#include "net/session/integritysums.h"
#include "net/session/netcomm.h"
#include "net/session/netcommandline.h"
#include "net/session/slots.h"
#include "net/transport/faultylink.h"
#include "net/transport/interface.h"
#include "net/transport/linkfaults.h"
#include "net/transport/sessionrecord.h"
#include "net/transport/winsock.h"
#include "platform/environment.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehiclegfx/setupmanager.h"

namespace {

bool NetworkDisabled() { return Linked<PlayerFileItems>().disableNetComm.value; }

// Received setups are kept until the next track (1) or the program's end (2).
constexpr std::int32_t kKeepUntilNextTrack = 1;
constexpr std::int32_t kKeepUntilExit = 2;
constexpr std::size_t kMaxHostPassword = 30;
constexpr std::int32_t kMultiplayerSettings = 5;

}  // namespace

std::string NetComm::ReceivedSetupsFolder() { return SetupManager::PlayerFolder() + "Received\\"; }

std::string NetComm::TransportIdentity() {
  char identity[Flitwire::CreationRecord::kMaxIdentity + 1] = {};
  // The version is written with three decimals, so 1.5 becomes "1.500", and a text too long for
  // the buffer is cut and still terminated.
  std::snprintf(identity, sizeof identity, "%s %.3f", kProductTitle, static_cast<double>(kProgramVersion));
  return identity;
}

// A run may put a faulty datagram path under the transport: VELORA_NET_FAULTS
// names its faults. Unset or empty, datagrams go straight to the socket.
std::string NetComm::ReadLinkFaults() {
  static constexpr const char* kVariable = "VELORA_NET_FAULTS";
  // The path is the transport's for its whole life: it is chosen before the
  // transport is made.
  if (data_->transport != nullptr) return {};
  // Settings of an earlier call are dropped first, so an unset or refused variable leaves no
  // faulty path behind.
  data_->faultLink.reset();
  data_->missedRecordType = 0;
  const std::optional<std::string> text = platform::EnvironmentValue(kVariable);
  if (!text || text->empty()) return {};
  std::string problem;
  const std::optional<Flitwire::LinkFaults> faults = Flitwire::ParseLinkFaults(*text, &problem);
  if (!faults) {
    // The refusal goes back as text through ParseCommandLine, and faultLink stays empty, so the
    // transport is then made without a faulty path.
    return std::string(kVariable) + "=\"" + *text + "\" is refused: " + problem +
           " (the form is loss=0.05,latency=60,jitter=30,reorder=0,dup=0,seed=1: shares from 0 to 1, times in ms)";
  }
  data_->faultLink = std::make_unique<Flitwire::FaultyLink>(faults->seed);
  data_->faultLink->SetFaults(*faults);
  data_->missedRecordType = static_cast<std::int32_t>(faults->missedRecordType);
  TRACE(1, "NetComm: datagrams go through a faulty path: %s", Flitwire::DescribeLinkFaults(*faults).c_str());
  return {};
}

// Applies the command line to the session and the options. It has to run before Enter, which uses
// the ports and the faulty path set here. The returned text is empty unless the fault settings
// were refused, and a refusal does not stop the command line from being applied.
std::string NetComm::ParseCommandLine(const char* text) {
  std::string refusal = ReadLinkFaults();
  if (text == nullptr) return refusal;
  NetCommandLine line = ParseNetCommandLine(text, static_cast<std::uint16_t>(multiplayerOptions.portStart.value));
  NetCommData& d = *data_;
  d.autoHost = line.autoHost;
  d.autoJoin = line.autoJoin;
  d.autoJoinAddress = std::move(line.autoJoinAddress);
  // Names and password replace the present ones only when given, while the automatic start fields
  // and maxPlayers are overwritten at each call.
  if (!line.networkName.empty()) d.networkName = std::move(line.networkName);
  if (!line.gameName.empty()) d.gameName = std::move(line.gameName);
  if (!line.gamePassword.empty()) d.gamePassword = std::move(line.gamePassword);
  d.maxPlayers = line.maxPlayers;
  if (line.queryPortStart) multiplayerOptions.queryPortStart.Set(*line.queryPortStart);
  if (line.portStart) multiplayerOptions.portStart.Set(*line.portStart);
  if (line.portStart) d.portStart = line.portStart;
  return refusal;
}

// Creates the transport and starts the file transfer. It returns 0 even when no transport could be
// made; the other methods then find transport null and refuse or skip their work.
int NetComm::Enter() {
  Entered("Enter");
  NetCommData& d = *data_;
  Flitwire::CreationRecord record;
  record.listener = &d.listener;
  // A port from the command line wins over the option.
  record.basePort = d.portStart.value_or(static_cast<std::uint16_t>(multiplayerOptions.portStart.value));
  record.bundleLimit = static_cast<std::uint16_t>(multiplayerOptions.netFlushThreshold.value);
  record.identity = TransportIdentity();
  // The transport gets a plain pointer while faultLink keeps the ownership, so the path must live
  // as long as the transport uses it.
  record.link = d.faultLink.get();
  d.transport = Flitwire::Interface::Create(record);
  if (d.transport != nullptr) {
    d.transportReady = true;
    d.sessionRecord = d.transport->NewSessionRecord();
  } else {
    TRACE(1, "NetComm: the network transport could not be made; networking stays off");
  }
  // Setups kept until exit are cleared here, when networking comes up; Post clears those kept only
  // until the next track.
  if (Linked<PlayerFileItems>().keepReceivedSetups.value == kKeepUntilExit) RemoveFolderAndFiles(ReceivedSetupsFolder());
  if (d.fileTransfer != nullptr) d.fileTransfer->Start();
  return 0;
}

// Prepares the session at a load. With nextTrackPending the session goes on to another track, so
// the node list and the stored settings are kept; otherwise they start empty. The last block runs
// offline too.
int NetComm::Init() {
  Entered("Init");
  NetCommData& d = *data_;
  if (d.fileTransfer != nullptr && !d.nextTrackPending) d.fileTransfer->Stop();
  if (NetworkDisabled()) d.state = NetCommData::kOffline;
  if (d.state != NetCommData::kOffline) {
    const bool host = IsServer();
    game.networkRole = host ? 3 : 2;
    d.dispatcher->ResetForSession(host);
    // Only a new session forgets its nodes, its departed names and the received settings.
    if (!d.nextTrackPending) {
      {
        // This is the mutex EnumerateInto holds for its swap, so the list is not cleared under a
        // reader that holds it.
        std::lock_guard<std::mutex> hold(d.nodeListMutex);
        d.nodes.Clear();
      }
      d.departed.fill({});
      d.storedSessionSettings.header = NetCommData::kEmptyHeader;
      d.storedVehicleRules.header = NetCommData::kEmptyHeader;
    }
    // This must equal kConnectionLostDelay in netcommframe.cpp: LoseConnection shows its message
    // only while the countdown still has exactly that value.
    d.connectionLostCountdown = 5.0f;
    d.gridEdited = false;
    if (host) d.allocator->Reset(multiplayerOptions.upstreamRatedKbps.value);
    if (host) LoadBans();
    d.slots->ReadMaxVehicles();
    d.slots->ReleaseAll();
    // Upkeep clears this once the game has reached its restart state, and then reports the host or
    // the client as ready a single time.
    d.readyPending = true;
    d.gridCount = 0;
    // The bundle limit is the "Net Flush Threshold" option.
    if (d.transport != nullptr) d.transport->SetBundleLimit(multiplayerOptions.netFlushThreshold.value);
    d.connectionLostShown = false;
    // The sums are computed only on a host that posts results; in all other cases both are zero.
    d.integritySums = host && multiplayerOptions.postResults.value ? ComputeIntegritySums(*d.dispatcher)
                                                                    : std::array<std::uint32_t, 2>{};
    LoadAlertSample();
  }
  d.clockCorrection = 0.0;
  d.slots->ClearEntries();
  d.roundTrip = 0.0f;
  d.bestRoundTrip = NetCommData::kNoRoundTrip;
  driveDisabled_ = false;
  return 0;
}

void NetComm::LoadAlertSample() {
  NetCommData& d = *data_;
  const std::string file = Linked<PlayerFileItems>().netRaceWarning.value.Text();
  // A sample already made is kept, so repeated loads do not create another. A changed file name
  // takes effect only after ReleaseAlertSample.
  if (d.alertSample != 0 || file.empty()) return;
  SoundService& sound = Linked<SoundService>();
  const std::string path = std::string(sound.SoundFolder()) + file;
  d.alertSample = sound.CreateSample(path.c_str(), 1.0f, 0);
}

void NetComm::ReleaseAlertSample() {
  if (data_->alertSample == 0) return;
  Linked<SoundService>().DestroySample(data_->alertSample);
  // The handle goes back to zero so that LoadAlertSample can make a new one and RaceStartAlert
  // plays nothing meanwhile.
  data_->alertSample = 0;
}

// Opens a session from a copy of the description. The state changes only after the transport
// accepted it, so a failed call leaves the state as it was, though hostDescription and
// hostPassword already hold the new values.
bool NetComm::Host(const ServerInfo& description, const char* password) {
  NetCommData& d = *data_;
  if (NetworkDisabled() || d.transport == nullptr) return false;
  ServerInfo copy = description;
  // A positive player limit from the command line wins over the option.
  copy.maxPlayers = static_cast<std::uint8_t>(d.maxPlayers > 0 ? d.maxPlayers : multiplayerOptions.maxMpPlayers.value);
  std::array<std::uint8_t, ServerInfo::kSize> bytes{};
  copy.Write(bytes);
  Flitwire::SessionRecord* record = d.transport->NewSessionRecord();
  if (record == nullptr) return false;
  record->maxNodes = copy.maxPlayers;
  record->SetData(bytes);
  d.hostDescription = copy;
  // A null password counts as empty and a longer one is cut to 30 characters, before both
  // transport calls, so they get the same text.
  d.hostPassword = std::string(password != nullptr ? password : "").substr(0, kMaxHostPassword);
  d.transport->SetPassword(d.hostPassword.c_str());
  const int result = d.transport->Host(*record, d.hostPassword.c_str());
  // The record is freed before the result is looked at, so the failure path does not leak it.
  d.transport->FreeSessionRecord(record);
  if (result != 0) {
    TRACE(1, "NetComm: hosting failed (%d)", result);
    return false;
  }
  d.state = (copy.permissions & 0x01) != 0 ? NetCommData::kHostingDedicated : NetCommData::kHosting;
  // Slots still assigned from an earlier session are released, each with its own stamp, before
  // nodes of this one can own them.
  for (std::int32_t slot = 0; slot < NetCommData::kSlotCount; ++slot)
    if (d.hostSlotOwner[slot] != NetCommData::kFreeOwner) ReleaseHostSlot(slot);
  d.dispatcher->PrepareConsistency();
  ServerInfo published;
  // The port is read back only for the trace and stays 0 if the session cannot be read.
  std::uint16_t port = 0;
  GetSessionInfo(published, &port);
  TRACE(1, "NetComm: hosting \"%s\" for %d players on port %u", copy.sessionName.data(), copy.maxPlayers, port);
  return true;
}

// Starts a join and returns without waiting for its outcome. True means only that the transport
// took the request; a later failure is fetched with GetJoinFailure.
bool NetComm::Join(const char* address, const char* password, std::int32_t joinArgument) {
  NetCommData& d = *data_;
  if (NetworkDisabled() || d.transport == nullptr || address == nullptr) return false;
  const int result = d.transport->Join(address, password != nullptr ? password : "",
                                       multiplayerOptions.spectatorMode.value);
  if (result != 0) {
    TRACE(1, "NetComm: the join of %s was not started (%d)", address, result);
    return false;
  }
  d.trackOpen = true;
  d.timeSyncCountdown = 1.0f;
  d.state = NetCommData::kJoining;
  const std::string text(address);
  // The port is cut off for the file transfer, so "server:5000" becomes "server". Without a colon
  // find gives npos and the whole text is kept.
  d.hostName = text.substr(0, text.find(':'));
  if (d.fileTransfer != nullptr) d.fileTransfer->SetServerAddress(d.hostName.c_str());
  d.consistencyKey = {};
  joinArgument_ = joinArgument;
  TRACE(1, "NetComm: joining %s", address);
  return true;
}

// Turns the transport's join result into the game's own failure code. Zero stays success, a
// timeout becomes 5, and a result not listed becomes 3.
std::int32_t NetComm::JoinFailureCode(std::int32_t transportResult) {
  switch (transportResult) {
    case 0: return 0;
    case 2: return 1;
    case 3: return 2;
    case 5: return 4;
    case 6: return 6;
    case Flitwire::Winsock::kJoinTimedOut: return 5;
    default: return 3;
  }
}

std::int32_t NetComm::GetJoinFailure() {
  Flitwire::Interface* transport = data_->transport;
  // The result is asked for only when the transport is idle, so 0 can mean a join still under way
  // as well as no failure.
  if (transport == nullptr || transport->GetState() != Flitwire::Winsock::kIdle) return 0;
  return JoinFailureCode(transport->TakeJoinResult(nullptr));
}

namespace {
constexpr const char* kAutoHostTitle = "Velora Circuit";
}  // namespace

// Starts hosting when the command line asked for it. The result tells whether an automatic start
// was requested, not whether the session opened: a failed HostSession is traced and still gives
// true.
bool NetComm::AutoHost() {
  NetCommData& d = *data_;
  if (!d.autoHost) return false;
  Linked<PlayerFileItems>().settingsType.Set(kMultiplayerSettings);
  multiplayerOptions.announceHost.value = true;
  if (d.transport != nullptr) d.transport->ResumeWorker();
  d.autoStarted = true;
  AppUIService& pages = Linked<AppUIService>();
  if (pages.HasUserInterface()) {
    // With a game name given, the page for creating a game is passed over and the circuit
    // selection opens at once.
    pages.GoToPage(d.gameName.empty() ? "MULTIPLAYER_CREATEGAME" : "SELECTCIRCUITPAGE", true);
    return true;
  }
  // Without pages the session is opened at once, as their start button
  // would: the command line's game name (or the default one) and password.
  const std::string title = d.gameName.empty() ? std::string(kAutoHostTitle) : d.gameName;
  if (!HostSession(title.c_str(), d.gamePassword.c_str())) TRACE(1, "NetComm: the automatic host could not open");
  return true;
}

// Without the server lists (the matching plugin) the command line's address
// is joined directly, as the join button with the game password would.
bool NetComm::AutoJoin() {
  NetCommData& d = *data_;
  if (!d.autoJoin) return false;
  Linked<PlayerFileItems>().settingsType.Set(kMultiplayerSettings);
  if (d.transport != nullptr) d.transport->ResumeWorker();
  d.autoStarted = true;
  if (!Join(d.autoJoinAddress.c_str(), d.gamePassword.c_str(), 1)) {
    // Code 5 is the one JoinFailureCode gives a timeout; its text is shown here for any join that
    // could not be started.
    ShowMessage(textTable.Translate(JoinFailureText(5)));
    Linked<AppUIService>().GoToPage("AutoJoin Failure Page", true);
  }
  return true;
}

void NetComm::OfferAutoJoinAddress(const std::string& address) {
  NetCommData& d = *data_;
  // An address from the command line wins, and as an accepted offer sets autoJoin, a second offer
  // is ignored as well.
  if (d.autoJoin || address.empty()) return;
  d.autoJoin = true;
  d.autoJoinAddress = address;
  TRACE(1, "NetComm: the automatic join goes to %s", address.c_str());
}

// Ends what Init set up. If another track follows, the session stays open; otherwise it is left
// and the worker suspended until AutoHost or AutoJoin resumes it.
void NetComm::Post() {
  Entered("Post");
  NetCommData& d = *data_;
  CloseChatLine();
  d.slots->ClearEntries();
  if (d.nextTrackPending) {
    // A connected client that was in a race (types from 10) goes back to session 1 before the next
    // track.
    if (d.state == NetCommData::kConnected && game.sessionType >= 10) game.SetSession(1);
  } else if (d.state != NetCommData::kOffline) {
    // The session is left first, while the worker still runs, and only then is the worker
    // suspended.
    LeaveSession();
    if (d.transport != nullptr) d.transport->SuspendWorker();
    // The program quits by itself only if AutoHost or AutoJoin started the session and the option
    // asks for it.
    if (multiplayerOptions.autoExit.value && d.autoStarted) osMan.quitRequested = true;
  }
  if (Linked<PlayerFileItems>().keepReceivedSetups.value == kKeepUntilNextTrack)
    RemoveFolderAndFiles(ReceivedSetupsFolder());
}
