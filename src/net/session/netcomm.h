#pragma once
// NetComm: the multiplayer session. One global object that the whole
// program asks whether it is offline (state 0), hosting (1 or 2), joining
// (5) or connected as a client (3); it owns the transport, publishes this
// machine's player record, keeps the table of nodes with their records and
// slot owners, sends vehicle messages to one node or to all, opens, advances
// and leaves sessions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/services/net.h"
#include "net/session/netcommdata.h"

namespace Flitwire {
class TargetList;
}
class PlayerNodeInfo;
class ServerInfo;
class VehicleSetup;

class NetComm : public NetCommService {
 public:
  // Stored server records: session settings and vehicle rules.
  static constexpr int kSessionSettingsType = 39;
  static constexpr int kVehicleRulesType = 40;
  // A client opens the track this long after the host announced it.
  static constexpr float kOpenDelay = 5.0f;

  NetComm();
  ~NetComm() override;
  NetComm(const NetComm&) = delete;
  NetComm& operator=(const NetComm&) = delete;

  NetCommData& Data() { return *data_; }
  const NetCommData& Data() const { return *data_; }

  // Life cycle.
  // Also reads the datagram faults a run asks for in VELORA_NET_FAULTS;
  // refused when that value is malformed.
  std::string ParseCommandLine(const char* text) override;
  int Enter() override;
  int Setup() override;
  int Init() override;
  void Post() override;
  void Exit() override;
  void SetGameRunning(bool running) override;
  // Frame steps, in the frame's order: received records into the receive
  // queue (the host then looks for silent clients); a client's viewed car
  // and camera to the host; the state records of the cars driven here
  // (their players' and AI drivers'), each at its own interval; the
  // session's upkeep; this machine's records out, with a client's clock
  // kept to the host's.
  void ReceiveHook() override;
  void SendViewerFocus() override;
  void SendVehicleStates() override;
  void Upkeep() override;
  void SendStep() override;
  void SendLocalMessages();
  void SyncClock(float frameTime);
  // The game clock's advance for a real frame time, taking up a share of the
  // clock correction.
  double AbsorbClockCorrection(double frameTime) override;
  // At each session start: a client takes the host's description, the host
  // opens its admission for the session type and tops up its computer cars;
  // a race start raises the window and sounds the alert.
  void SynchronizeWithServer() override;
  // Moves this machine to another session type; the host takes its clients
  // along.
  void MoveToSession(std::int32_t sessionType);
  // A client's clock stands here until the session's first time reply.
  static constexpr double kWaitForServerAt = 27.0;

  // State and identity.
  int GetState() override;
  bool IsServer() const;
  bool IsTransportReady() const { return data_->transportReady; }
  bool IsOpenToAll() const;
  bool IsSessionChanging() const { return data_->sessionChanging; }
  std::int32_t GetLocalNodeID() const override;
  std::uint8_t GetLocalNodeIndex() const;
  // The slot whose client owner is this machine; -1 when none.
  std::int32_t GetLocalSlot() const override;
  std::int32_t GetNodeCount() const override { return data_->nodes.count; }
  std::string DescribeNodes() const override;
  std::int32_t GetSpectatorCount() const { return data_->nodes.participation[0]; }
  std::int32_t GetPassengerCount() const { return data_->nodes.participation[2]; }
  std::int32_t GetDriverCount() const { return data_->nodes.participation[3]; }
  std::int32_t GetParticipantCount() const { return GetPassengerCount() + GetDriverCount(); }
  // The slot that the node owns (host: as assigned; client: as published);
  // -1 when none.
  std::int32_t SlotOfNode(std::int32_t node) const;
  // The node that owns the slot; -1 when none.
  std::int32_t OwnerOfSlot(std::int32_t slot) const;

  // Node records.
  bool GetLocalPlayerInfo(PlayerNodeInfo& out);
  void PublishLocalPlayerInfo(const PlayerNodeInfo& record);
  bool GetNodeInfo(std::int32_t index, PlayerNodeInfo& out, std::int32_t& node) const;
  bool GetNodeInfoById(std::int32_t node, PlayerNodeInfo& out, std::int32_t& index) const;
  // Low byte 1 when the owner's record names the slot; bit 8 the record's
  // handover bit. 0 when the slot has no owner.
  std::int32_t GetSlotNodeInfo(std::int32_t slot, PlayerNodeInfo& out, std::int32_t& node) const;
  // "?" for a node not listed.
  std::string GetNodeName(std::int32_t node) const;
  std::int32_t GetLocalSeat();
  // The listener's entry: one node of the transport's enumeration.
  void OnNodeInfo(std::int32_t index, std::int32_t node, std::int32_t kind, const std::uint8_t* bytes,
                  std::int32_t length);
  void RebuildNodeTables(bool force);
  // Host: frees a slot it had given out; it takes the next release stamp.
  void ReleaseHostSlot(std::int32_t slot);

  // Session description.
  bool GetSessionInfo(ServerInfo& out, std::uint16_t* port = nullptr);
  bool QuerySessionInfo(ServerInfo& out);
  void PublishSessionInfo(const ServerInfo& record);
  // Host: the description's AI mask (bit k: AI slot 72 + k holds a computer
  // car), republished when it changed.
  void PublishAIMask(std::uint32_t mask);
  bool IsSessionFlagSet();

  // Sending. mode 1: bundled, 2: a datagram of its own; node -1: all.
  void SendMessage(const VehicleMessage& record, std::int32_t mode, std::int32_t node, std::int32_t limit = 0,
                   bool count = true);
  void SendToNode(const VehicleMessage& record);
  // The wire step: the record's wire form to the targets; counts the bytes.
  void TransmitRecord(const VehicleMessage& record, const Flitwire::TargetList& targets, std::int32_t mode,
                      std::int32_t limit, bool direct);
  // A forced class-3 session record of this machine, stamped now.
  VehicleMessage SessionRecord(std::int32_t type, std::int32_t length);
  VehicleMessage SessionRecordOf(std::int32_t messageClass, std::int32_t type, std::int32_t length);

  // Stored and derived values.
  const VehicleMessage* GetServerVehicleRules() const;
  const VehicleMessage* GetServerSessionSettings() const;
  void ClearServerVehicleRules();
  const char* GetConfiguredName() const;
  const char* GetConfiguredGameName() const;
  const char* GetJoinPassword() const;

  // Leaving; the menus' connection check.
  void LeaveSession();
  void CheckConnection(float frameTime);

  // Opening and closing sessions.
  bool Host(const ServerInfo& description, const char* password);
  // The description of the profile's multiplayer settings, then Host.
  // Refused when the selected track's name does not fit the description.
  bool HostSession(const char* title, const char* password) override;
  // The session's description: the host's own, or the copy a client
  // received; false without a session or while it has not arrived.
  bool SessionDescription(ServerInfo& out);
  // The track it names, as a plain file name (empty when the host sent
  // anything else).
  bool SessionTrackName(std::string& out);
  // Whether the track loaded here is the one the description names.
  bool SessionTrackLoaded();
  ServerInfo DescriptionFromSettings(const char* title);
  bool Join(const char* address, const char* password, std::int32_t joinArgument) override;
  std::int32_t GetJoinFailure() override;
  // The failure code of a transport join result.
  static std::int32_t JoinFailureCode(std::int32_t transportResult);
  bool AutoHost() override;
  bool AutoJoin() override;
  void OfferAutoJoinAddress(const std::string& address) override;
  void TrackOpenChange(bool open);
  void OpenCountdownStep(float frameTime);
  void SendServerOk();
  // Host: the grid order from the cars' start positions (drivers and
  // computer cars by start position, drivers without a car after them),
  // and every car's start position renumbered to it.
  void BuildGridOrder();
  void SendNextSession(std::int32_t node);
  bool NextSession();
  bool StartRaceSession() override;
  // A race session begins: the host builds its grid order and sends it to
  // the clients; a client starts its cars in the order it received.
  void SendStartingOrder() override;
  void ApplyServerStartingOrder() override;
  void NextTrack();
  void ResendConsistency();
  void ReceiveGarageSetup(const VehicleMessage& record);
  void SendFixedSetup(std::int32_t slot, VehicleSetup& setup);
  void SendVehicleRules(std::int32_t slot);
  // Removes a node with a reason shown to it (the protocol's kick).
  void KickNode(std::int32_t node, const char* reason);

  // Race control's calls.
  std::int32_t HostSessionType() const override;
  SessionLengths HostSessionLengths() const override;
  void SendNetworkEvent(std::int32_t event, std::int32_t value) override;

  // Chat. SendChat's mode is the echo flag: a client shows its own line.
  // The host names every line it passes on with its sender's name and
  // takes whispers to the one node they name.
  void SendChat(const char* text, std::int32_t echo, const char* sender) override;
  void ShowMessage(const char* text) override;
  void ReceiveChat(const VehicleMessage& record);
  void Whisper(const char* sender, const char* text);
  // The in-race chat entry line and the quick-chat texts; the upkeep's chat
  // step runs both every frame of a session.
  void OpenChatLine();
  void CloseChatLine();
  bool QuickChat();
  void ChatLineStep();
  void ChatUpkeep(float frameTime);
  bool IsChatLineOpen() const;
  const std::string& ChatLineText() const;

  // Slash commands: true when the text was taken as a command here, false
  // when it is to be sent as chat. Administration commands run only where
  // the session is decided (hosting or offline).
  bool RunCommand(const char* text);
  bool HasAuthority() const;
  void SetGridEdited(bool edited);
  bool GridEdited() const;
  // A batch file's commands run one at a time, this often.
  static constexpr float kPendingCommandInterval = 0.2f;
  static constexpr std::size_t kMaxPendingCommands = 1000;
  void RunPendingCommands(float frameTime);

  // The ban list: "bans.txt" in the user's data folder, or the older
  // "bans.xml" of the profile converted into it.
  void LoadBans();
  void LoadBansFrom(const std::string& textPath, const std::string& xmlPath);
  void AddBan(const char* address, const char* name, std::int32_t number);
  void SaveBans();
  static std::string BanTextPath();
  static std::string BanXmlPath();
  // Where a batch file is looked for: the installation.
  static std::string BatchFolder() { return {}; }

  // The received-setups folder of the profile.
  static std::string ReceivedSetupsFolder();
  // "Velora Circuit 1.700": what host and clients must agree on.
  static std::string TransportIdentity();

  // File transfer's calls once received files are in place: the vehicle
  // list changed; the helmets and skins may be new.
  void SetRescanFlag() { data_->rescanVehicles = true; }
  void ApplyDriverSkins();

  std::int32_t JoinArgument() const { return joinArgument_; }
  bool DriveDisabled() const { return driveDisabled_; }
  void SetDriveDisabled(bool on) { driveDisabled_ = on; }

 private:
  void DestroyTransport();
  std::string ReadLinkFaults();
  void EnumerateInto();
  void LoadAlertSample();
  void ReleaseAlertSample();
  void CopyClockForListener();
  void LoseConnection(float frameTime);
  void HideRemoteCars();
  void CheckSilentClients();
  void TopUpComputerCars();
  void RaceStartAlert();
  void HoldForServer();
  void WatchHostTrack(float frameTime);
  void TakeHostTrack(const ServerInfo& description);
  bool WhisperCommand(std::string_view line);
  bool PingCommand(std::string_view arguments);
  bool VoteCommand(std::string_view arguments);
  bool ReadRate(std::string_view arguments, const char* rangeText, std::int32_t& rate);
  void ShowRate(const char* label, std::int32_t rate);
  bool SetUploadCommand(std::string_view arguments);
  bool SetDownloadCommand(std::string_view arguments);
  bool SetNagleCommand(std::string_view arguments);
  bool SetWarpCommand(std::string_view arguments);
  bool IgnoredCommand(std::string_view arguments);
  bool BatchCommand(std::string_view arguments);
  bool EditGridCommand(std::string_view arguments);
  bool SetMassCommand(std::string_view arguments);
  bool MarkScored(std::string_view arguments, bool scored);
  bool ScoreCommand(std::string_view arguments);
  bool UnscoreCommand(std::string_view arguments);
  bool ChangeLapsCommand(std::string_view arguments);
  bool AddPenaltyCommand(std::string_view arguments);
  bool SubPenaltyCommand(std::string_view arguments);
  bool ThrowYellowLine(std::string_view arguments);
  bool ClearYellowCommand(std::string_view arguments);
  bool RestartWarmupCommand(std::string_view arguments);
  bool RaceLengthCommand(std::string_view arguments);
  bool UnthrottleCommand(std::string_view arguments);

  std::unique_ptr<NetCommData> data_;
  std::int32_t joinArgument_ = 1;
  bool driveDisabled_ = false;
};
