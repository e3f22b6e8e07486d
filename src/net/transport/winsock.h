#pragma once
// Flitwire::Winsock: the program's own network transport, on POSIX sockets.
// A star of one host and its clients: typed messages over one datagram
// socket and one stream connection per peer, the session's node list and
// its replication, bundling of small datagram messages per node, and a
// worker thread that sends, receives and keeps the connections alive.
//
// Threads: the owner (NetComm's thread) calls the public operations; the
// worker runs the pumps, the handshake, every message handler and the
// upkeep. The connection list and the node list share one re-entrant lock
// (the session lock; a drop re-enters it while a list is walked); queues,
// bundles, bans, pings and the guarded values have locks of their own, each
// taken last. Nothing blocks on the network: sockets are non-blocking, the
// client's connect included. Stopping is cooperative: Shutdown joins the
// worker.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base/timedlock.h"
#include "net/transport/bundlechannel.h"
#include "net/transport/creationrecord.h"
#include "net/transport/netmessage.h"
#include "net/transport/nodeentry.h"
#include "net/transport/recordpool.h"
#include "net/transport/sessionrecord.h"
#include "net/transport/streamconnection.h"
#include "platform/netsocket.h"
#include "platform/waker.h"

namespace Flitwire {

class TransportListener;
class DatagramLink;
struct HandshakeText;

class Winsock {
 public:
  enum State { kIdle = 0, kJoining = 1, kConnected = 2, kJoined = 3, kHosting = 4 };

  static constexpr float kConnectionTimeout = 25.0f;
  static constexpr int kRetryDelayMs = 750;
  static constexpr int kMaxRetries = 6;
  static constexpr int kPortTries = 100;
  static constexpr int kListenPortOffset = 50;
  static constexpr std::size_t kMaxNodeInfoBody = 768;
  // How long the client's connect to the host may take; one that takes
  // longer is given up and the host asked again.
  static constexpr double kConnectTimeout = 5.0;
  // How often a joining client asks the host again while no offer came (a
  // datagram may be lost either way).
  static constexpr double kJoinRequestRepeat = 1.0;
  // Join results besides the host's refusal codes (2 to 6): the host's stream
  // closed or could not be reached (1), no answer in time (7).
  static constexpr int kJoinClosed = 1;
  static constexpr int kJoinTimedOut = 7;

  explicit Winsock(const CreationRecord& record);
  ~Winsock();
  Winsock(const Winsock&) = delete;
  Winsock& operator=(const Winsock&) = delete;

  // --- Operations in the order of the transport's table ---
  // Sends at once to the sender of the message being handled (worker only).
  bool SendToPeer(int type, std::span<const std::uint8_t> body, bool stream);
  bool GetPeerAddressText(char* buffer, std::size_t size) const;
  bool GetPeerNodeId(int* id);
  // The upkeep: connection time-outs, drops, keep-alive pings, refresh.
  void Maintain(float seconds);
  bool GetPeerPing(int* milliseconds);
  void AddPeerPing(int milliseconds);
  bool GetNodePing(int index, int* milliseconds);
  bool IsHosting() { return GetState() == kHosting; }
  // 0, or 6 when a socket cannot be made.
  int Init();
  // Leaves, stops and joins the worker, closes the sockets, empties every list.
  int Shutdown();
  bool SendPump();
  bool ReceivePump();
  NetMessage* NewMessage() { return messages_.Take(); }
  void FreeMessage(NetMessage* message) { messages_.Give(message); }
  TargetList* NewTargetList() { return targetLists_.Take(); }
  void FreeTargetList(TargetList* list) { targetLists_.Give(list); }
  // 0, or 6 when a socket cannot be bound.
  int Host(int maxNodes);
  // 0 when the stream request went out, else 1.
  int Join(const char* address, const char* password, bool joinFlag);
  void Leave();
  SessionRecord* NewSessionRecord() { return sessionRecords_.Take(); }
  void FreeSessionRecord(SessionRecord* record) { sessionRecords_.Give(record); }
  // Posts the session description to a node, or to every node (-1).
  void SendSessionDescription(int nodeId);
  // The new node's id.
  int AddNode(int kind, bool local);
  bool RemoveNode(int id);
  bool AdoptLocalNode(int id);
  int SetLocalNodeData(std::span<const std::uint8_t> data);
  bool GetLocalNodeData(std::uint8_t* buffer, std::size_t capacity, std::size_t* length);
  int GetNodeCount();
  bool IsNodeConnected(int id);
  void DropUnconnectedNodes();
  bool CopyNodeAt(int index, NodeRecord* out);
  bool MergeNodeRecord(std::span<const std::uint8_t> bytes, bool countChange, bool linkHost);
  bool GetNodeData(int id, std::vector<std::uint8_t>* out);
  bool SetNodeData(int id, std::span<const std::uint8_t> data, bool countChange);
  void ClearPings();
  void ResetPeerPing();
  void SetSessionInfo(const SessionRecord& record);
  void GetSessionInfo(SessionRecord* out);
  void LockNodes() { sessionMutex_.lock(); }
  void UnlockNodes() { sessionMutex_.unlock(); }
  // The node's connection address in network order; 0 when none.
  std::uint32_t GetNodeAddress(int id);
  void SetNagle(bool on);
  bool CopyNode(int id, NodeRecord* out);

  // --- Outside the table ---
  // Appends to the outgoing queue; 0, or 2 without a message.
  int PostMessage(NetMessage* message);
  // The bundling path for user messages.
  void SendMessage(NetMessage* message);
  // Sends every bundle channel holding at least `threshold` bytes.
  void Flush(int threshold);
  // The oldest received user message, or null; give it back with FreeMessage.
  NetMessage* TakeReceived();
  void EnumerateNodes();
  void Wake() { waker_.Wake(); }
  bool SuspendWorker();
  bool ResumeWorker();
  double Now();
  int GetState();
  int LocalNodeId();
  std::uint8_t LocalNodeIndex();
  // The code (0 to 7) once, then 0; the reason into `reason` when given.
  int TakeJoinResult(std::string* reason);
  void RequestTime();
  bool ReadTime(double* remoteTime, std::uint8_t* data, int* length, double* roundTrip);

  void SetAdmission(int mode) { admission_ = mode; }
  int GetAdmission() const { return admission_; }
  void SetPassword(const char* password);
  void AddBan(const char* address);
  void SetBundleLimit(int bytes);
  int BundleLimit() const { return bundleLimit_.load(); }
  void SetDatagramDelivery(bool on) { datagramDelivery_ = on; }
  bool HasWorker() const { return worker_.joinable(); }
  // The port the datagram socket is bound to (0 when none).
  std::uint16_t DatagramPort() const;
  // The worker's processor time and its number of ticks so far (measured).
  double WorkerProcessorSeconds() const { return workerProcessorSeconds_; }
  long WorkerTicks() const { return workerTicks_; }

 private:
  // Lifecycle and worker (winsock.cpp).
  void WorkerMain();
  void WaitAtGate();
  void StopWorker();
  void ServeDelayed(double seconds);
  void Rebase();
  void SetState(int state);
  void SetLocalNodeId(int id);
  void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void EmptyQueues();
  void EmptyQueue(std::deque<NetMessage*>& queue, std::mutex& mutex);
  platform::SocketStatus ConfigureStream(platform::NetSocket& socket);

  // Sending (winsocksend.cpp).
  NetMessage* MakeMessage(int type, std::span<const std::uint8_t> body, bool stream, int mode);
  bool SendDatagram(NetAddress to, int type, std::span<const std::uint8_t> body);
  bool SendDatagramBytes(NetAddress to, std::span<const std::uint8_t> bytes);
  void SendDatagramToNodes(const NetMessage& message, bool everyNode);
  std::size_t SendOnConnection(StreamConnection* connection, std::span<const std::uint8_t> bytes);
  void FlushRing(StreamConnection* connection);
  bool SendStreamFrame(StreamConnection* connection, int type, std::span<const std::uint8_t> body);
  void SendStreamToTargets(const NetMessage& message);
  void AddToChannel(int node, const NetMessage& message);
  void FlushChannel(BundleChannel& channel, int threshold);
  void EmptyChannelOf(int node);
  void RegisterConnection(StreamConnection* connection);
  void DropConnection(StreamConnection* connection, const char* reason);
  bool DropConnectionAt(NetAddress address, const char* reason);
  bool IsRegistered(const StreamConnection* connection) const;
  StreamConnection* ConnectionOfPeer();
  StreamConnection* ConnectionMatching(NetAddress address);

  // Receiving (winsockreceive.cpp).
  bool AcceptOne();
  bool ReadDatagrams();
  bool ReadStream(StreamConnection* connection);
  bool HandleFrame(std::span<const std::uint8_t> bytes, StreamConnection* connection);
  bool Admissible(const NetMessage& message, StreamConnection* connection);
  void HandleMessage(NetMessage& message, StreamConnection* connection);
  void HandleTimeRequest(const NetMessage& message);
  void HandleTimeReply(const NetMessage& message);
  void HandlePong(const NetMessage& message);
  void Deliver(NetMessage* message);

  // Handshake, joining and leaving (winsockhandshake.cpp).
  bool ParseHandshakeDatagram(std::span<const std::uint8_t> bytes, NetAddress source);
  void AnswerStreamRequest(const HandshakeText& text, NetAddress source);
  void TakeRefusal(const HandshakeText& text);
  bool SendJoinRequest();
  void ServeJoin();
  void StartConnect(const HandshakeText& text, NetAddress source);
  void ServePendingConnect();
  void CompleteConnect();
  void EndJoin(int code);
  int AdmissionCode(bool joinFlag);
  void HandleJoinRequest(const NetMessage& message, StreamConnection* connection);
  void HandleJoinAccept(const NetMessage& message);
  void HandleJoinRefuse(const NetMessage& message);
  bool PasswordAccepted(const std::string& attempt);
  bool Banned(std::uint32_t ip);
  void SetJoinResult(int code, const std::string& reason);
  std::string HostAddressText();

  // Node list (winsocknodes.cpp); callers hold the session lock.
  NodeEntry* FindNode(int id);
  void RefreshNodes();
  void SendNodeRecords(int target, bool all);
  void Renumber();
  void ClearNodes();
  int LocalIdLocked();

  CreationRecord record_;
  TransportListener* listener_;
  DatagramLink* link_;

  // Sockets.
  platform::NetSocket datagram_;
  platform::NetSocket listen_;
  std::atomic<bool> listening_{false};
  bool socketsReady_ = false;
  std::vector<std::uint8_t> receiveBuffer_;

  // The session lock: connections and nodes.
  mutable std::recursive_mutex sessionMutex_;
  std::vector<StreamConnection*> connections_;
  std::vector<std::unique_ptr<NodeEntry>> nodes_;
  // The sender of the message being handled (worker only).
  NetAddress peer_;
  NetAddress peerLocal_;

  // Queues.
  std::mutex outgoingMutex_;
  std::deque<NetMessage*> outgoing_;
  std::mutex delayedMutex_;
  std::deque<NetMessage*> delayed_;
  std::mutex incomingMutex_;
  std::deque<NetMessage*> incoming_;

  // Bundles.
  std::mutex bundleMutex_;
  std::vector<std::unique_ptr<BundleChannel>> channels_;
  std::vector<std::uint8_t> channelScratch_;

  // Pools.
  RecordPool<NetMessage> messages_{16, 4};
  RecordPool<TargetList> targetLists_{16, 4};
  RecordPool<SessionRecord> sessionRecords_{2, 2};
  RecordPool<StreamConnection> connectionPool_{2, 2};

  // Guarded values.
  TimedLock stateLock_;
  int state_ = kIdle;
  TimedLock localIdLock_;
  int localId_ = -1;
  TimedLock localRecordLock_;
  NodeRecord localRecord_;
  TimedLock joinResultLock_;
  int joinCode_ = 0;
  std::string joinReason_;
  TimedLock clockLock_;
  double clockBase_ = 0.0;
  double clockStart_ = 0.0;
  std::mutex sessionInfoMutex_;
  SessionRecord session_;

  // Settings.
  std::atomic<int> admission_{2};
  std::atomic<int> maxNodes_{64};
  std::mutex passwordMutex_;
  std::string password_;
  std::atomic<int> bundleLimit_;
  std::atomic<bool> nagle_{false};
  std::atomic<bool> datagramDelivery_{true};
  std::mutex banMutex_;
  std::vector<std::string> bans_;

  // Joining (worker once started).
  bool joinFlag_ = false;
  NetAddress joinAddress_;
  std::string joinRequest_;
  // The attempt ends as timed out when the host's next answer has not come
  // by then (monotonic seconds).
  double joinDeadline_ = 0.0;
  double nextJoinRequest_ = 0.0;
  struct PendingConnect {
    platform::NetSocket socket;
    int attempt = 0;
    NetAddress hostDatagram;
    NetAddress hostStream;
    NetAddress ownAddress;
    double deadline = 0.0;
  };
  std::optional<PendingConnect> pending_;

  // Pings, keyed by IPv4 address.
  struct PingSample {
    std::uint32_t ip = 0;
    int last = 0;
    int total = 0;
    int count = 0;
  };
  std::mutex pingMutex_;
  std::vector<PingSample> pings_;

  // Time synchronisation.
  std::mutex timeMutex_;
  std::mt19937 sequenceSource_;
  std::uint32_t timeSequence_ = 0;
  bool timeRequested_ = false;
  double timeSentAt_ = 0.0;
  bool timeNew_ = false;
  double timeOffset_ = 0.0;
  double timeReceivedAt_ = 0.0;
  double timeRoundTrip_ = 0.0;
  std::vector<std::uint8_t> timeData_;

  // Upkeep timers (worker only).
  float connectionTimer_ = 0.05f;
  float refreshTimer_ = 0.125f;

  // The worker and its gate (closed = suspended).
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::mutex gateMutex_;
  std::condition_variable gateChanged_;
  bool gateClosed_ = true;
  bool parked_ = false;
  platform::Waker waker_;
  std::atomic<double> workerProcessorSeconds_{0.0};
  std::atomic<long> workerTicks_{0};
};

}  // namespace Flitwire
