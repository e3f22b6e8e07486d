#pragma once
// NetCommData: everything the network session keeps between frames. One
// block, made by NetComm's constructor. The slot table with the session's
// entry list (NetSlots, slots.h) and the session protocol's own state
// (NetDispatcher, dispatcher.h) plug in as the two members of their own
// types below; they get this block so they reach every item here.
//
// The node list, its counters and the slot owners are written only while
// the transport enumerates its nodes, under nodeListMutex; everything else
// is the main thread's.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/messages/vehiclemessage.h"
#include "net/session/netcommlistener.h"
#include "net/session/sessionparts.h"
#include "profile/session/playernodeinfo.h"
#include "profile/session/serverinfo.h"

namespace Flitwire {
class FaultyLink;
class Interface;
struct SessionRecord;
}  // namespace Flitwire

class BandwidthAllocator;
class FileTransfer;
class LinkStats;
class NetComm;
class NetDispatcher;
class NetLinkSession;
class NetSlots;
class RemoteSamples;

struct NetCommData {
  static constexpr int kMaxNodes = 208;
  static constexpr int kSlotCount = 104;
  static constexpr int kFreeOwner = -1;
  static constexpr float kNotKicked = -3.4028235e38f;
  // An empty stored record: type 63, length 0.
  static constexpr std::uint32_t kEmptyHeader = VehicleMessage::MakeHeader(0, 0, 63, 0, VehicleMessage::kNoSlot, 0);
  // Connection states.
  static constexpr int kOffline = 0;
  static constexpr int kHostingDedicated = 1;
  static constexpr int kHosting = 2;
  static constexpr int kConnected = 3;
  static constexpr int kJoining = 5;

  explicit NetCommData(NetComm& owner);
  ~NetCommData();
  NetCommData(const NetCommData&) = delete;
  NetCommData& operator=(const NetCommData&) = delete;

  NetComm& net;
  std::int32_t state = kOffline;
  Flitwire::Interface* transport = nullptr;
  // The datagram path VELORA_NET_FAULTS asked for; none normally. Outlives
  // the transport that sends through it.
  std::unique_ptr<Flitwire::FaultyLink> faultLink;
  // The session record type it also asked this program to miss; 0 none.
  std::int32_t missedRecordType = 0;
  bool transportReady = false;
  Flitwire::SessionRecord* sessionRecord = nullptr;
  NetCommListener listener{*this};

  // The nodes the transport lists, with their records, counters and the
  // slot owners their records name. RebuildNodeTables fills `building`
  // from the transport's enumeration and swaps it in under nodeListMutex,
  // so a reader never sees a half-built table and no listed node is lost.
  struct NodeTable {
    std::int32_t count = 0;
    std::array<std::int32_t, kMaxNodes> ids{};         // by list index
    std::array<std::int32_t, kMaxNodes> indexOfId{};   // by node id, -1 when not listed
    std::array<PlayerNodeInfo, kMaxNodes> info{};      // by list index
    std::array<std::int32_t, 4> participation{};       // listed nodes by participation 0-3
    std::array<std::int32_t, kSlotCount> clientSlotOwner{};
    std::int32_t hostNode = -1;  // the node the transport lists as the host
    void Clear();
  };
  std::mutex nodeListMutex;
  NodeTable nodes;
  NodeTable building;
  // By node id: the record a node had when it was last listed, so that a
  // message about it arriving after it left (a kick notice) still names it.
  std::array<PlayerNodeInfo, kMaxNodes> departed{};
  // The host's slot owners as it assigned them, with release stamps.
  std::array<std::int32_t, kSlotCount> hostSlotOwner{};
  std::array<std::uint32_t, kSlotCount> releaseStamp{};
  std::uint32_t releaseCounter = 0;
  // Administrator levels the host granted, by node id (0 none, 1, 2).
  std::array<std::uint8_t, kMaxNodes> adminLevel{};
  // Session time of each node's kick; kNotKicked when none.
  std::array<float, kMaxNodes> kickTime{};
  bool kickPending = false;

  // The slot table and entry list, and the protocol's state.
  std::unique_ptr<NetSlots> slots;
  std::unique_ptr<NetDispatcher> dispatcher;
  // Link statistics, the remote cars' states and smoothing, and the host's
  // bandwidth allocator, with what they read of the session.
  std::unique_ptr<NetLinkSession> linkSession;
  std::unique_ptr<LinkStats> linkStats;
  std::unique_ptr<RemoteSamples> remote;
  std::unique_ptr<BandwidthAllocator> allocator;
  // The content exchange with the other machines; null when none is attached
  // (the composition root attaches the program's).
  FileTransfer* fileTransfer = nullptr;
  // Set when received files changed the vehicle list. The slot pass looks
  // for a vehicle it did not find again at every pass, so a slot takes a
  // fetched car at the next one.
  bool rescanVehicles = false;

  // Consistency: the session's two key bytes (a client: as the host sent
  // them, 0 until then).
  std::array<std::uint8_t, 2> consistencyKey{};
  // The host's last session-settings (type 39) and vehicle-rules (type 40)
  // records; on the host one vehicle-rules record per slot.
  VehicleMessage storedSessionSettings;
  VehicleMessage storedVehicleRules;
  std::array<VehicleMessage, kSlotCount> slotVehicleRules;
  ServerInfo hostDescription;

  // Command line.
  bool autoHost = false;
  bool autoJoin = false;
  std::string autoJoinAddress;  // at most 79 characters
  std::string networkName;      // at most 30 from the command line
  std::string gameName;         // at most 63
  std::string gamePassword;     // at most 15
  std::int32_t maxPlayers = 0;  // 2..104, 0 when not given
  // "+portstart": kept here because the profile's options file, read after
  // the command line, sets the option back to the file's value.
  std::optional<std::uint16_t> portStart;

  std::string hostPassword;  // at most 30
  std::string hostName;      // a client's host: the join address up to its colon
  bool trackOpen = false;
  float openCountdown = -1.0f;
  bool connectionLostShown = false;
  float connectionLostCountdown = 5.0f;
  // A client's move to another session: no slot work for the rest of the
  // frame.
  bool slotSyncSuspended = false;
  bool sessionChanging = false;
  bool sessionOver = false;
  // The grid order: slot ids by start position.
  std::uint8_t gridCount = 0;
  std::array<std::uint8_t, kSlotCount> gridOrder{};
  // Checksums the host took of its executable and track files; 0 until made.
  std::array<std::uint32_t, 2> integritySums{};
  // What the game clock still has to take up (a client's offset from the
  // host's clock), with the last and the best round trip of a time reply.
  double clockCorrection = 0.0;
  float roundTrip = 0.0f;
  static constexpr float kNoRoundTrip = 3.4028235e38f;
  float bestRoundTrip = kNoRoundTrip;
  float timeSyncCountdown = 0.0f;
  // Set by the session's first time reply; until then a client's clock
  // stands at kWaitForServerAt with "Waiting for server ..." shown.
  bool synchronised = false;
  bool waitingShown = false;
  // Seconds since the last received record (on the host while it has
  // clients).
  float receiveIdleTime = 0.0f;
  // The client's watch for the host's track: seconds to the next look, and
  // a change found on the last look.
  float trackWatchCountdown = 12.5f;
  bool trackChangePending = false;
  // The last ViewerFocus sent: its length and payload, and when.
  std::int32_t focusLength = -1;
  std::array<std::uint8_t, 9> focusBytes{};
  float focusSentAt = -1.0e9f;
  // The link statistics and the host's relay (sessionparts.h); null until
  // their owners set them.
  NetSessionParts parts;
  // The host's session type as its last time reply told it.
  std::int32_t hostSessionType = 1;
  // Bytes put on the wire in this session.
  std::uint64_t sentBytes = 0;
  bool autoStarted = false;
  bool readyPending = false;
  // The host moves to the next track: the next session set-up keeps the
  // node tables.
  bool nextTrackPending = false;
  bool trackAnnounced = false;
  // The in-race chat entry line: open, its typed text (at most 125
  // characters) and the input mode in force when it opened; seconds since
  // this machine last sent a chat line.
  bool chatLineOpen = false;
  std::string chatText;
  std::int32_t savedInputMode = 0;
  float chatFloodTimer = 0.0f;
  // Real seconds the session has run, for the entry line's blinking cursor.
  double chatLineClock = 0.0;
  // Command lines a batch file queued, run a few a second by the upkeep,
  // and the seconds to the next one.
  std::deque<std::string> pendingCommands;
  float commandCountdown = 0.0f;
  // The hand-edited grid mark of the session.
  bool gridEdited = false;
  // The client the bandwidth allocator exempts ("_" none) and its identity
  // number.
  std::string unthrottledName = "_";
  std::int32_t unthrottledIdentity = -1;
  // The race-start alert sample (0 none).
  std::int32_t alertSample = 0;
  // What the transport's worker may read for a time request: the game
  // clock and the session type, copied by the main thread every frame.
  std::atomic<double> clock{0.0};
  std::atomic<std::int32_t> sessionType{0};
};
