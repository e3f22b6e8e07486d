// Life cycle, worker thread, upkeep and the guarded values of the transport.
#include "net/transport/winsock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "net/transport/datagramlink.h"
#include "net/transport/messagebodies.h"
#include "net/transport/messageframe.h"
#include "net/transport/transportlistener.h"
#include "platform/clock.h"

namespace Flitwire {
namespace {

constexpr double kTickSeconds = 1.0 / 128.0;
constexpr double kUpkeepSeconds = 0.333;
constexpr double kLongestTick = 10.0;
constexpr int kWorkerSleepMs = 5;
constexpr int kPumpRuns = 3;
constexpr int kGateWaits = 50;

// Used when the creation record names no listener, so that Log can call listener_ without a null
// check.
TransportListener& SilentListener() {
  static TransportListener silent;
  return silent;
}

}  // namespace

Winsock::Winsock(const CreationRecord& record)
    : record_(record),
      listener_(record.listener != nullptr ? record.listener : &SilentListener()),
      link_(record.link),
      receiveBuffer_(8192),
      bundleLimit_(std::min<int>(record.bundleLimit, static_cast<int>(BundleChannel::kCapacity))),
      sequenceSource_(std::random_device{}()) {
  if (record_.identity.size() >= CreationRecord::kMaxIdentity) record_.identity.resize(CreationRecord::kMaxIdentity - 1);
  joinResultLock_.timeoutMilliseconds = 5;
  clockStart_ = record_.clock != nullptr ? record_.clock->seconds : platform::MonotonicSeconds();
}

// Shutdown joins the worker, which must happen before worker_ is destroyed: destroying a joinable
// std::thread ends the program.
Winsock::~Winsock() {
  Shutdown();
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  for (StreamConnection* connection : connections_) connectionPool_.Give(connection);
  connections_.clear();
}

// --- Clock ---

double Winsock::Now() {
  TimedLockHold hold(clockLock_);
  const double raw = record_.clock != nullptr ? record_.clock->seconds : platform::MonotonicSeconds();
  // The time since clockStart_ is added to the base and rounded to float, so the result has float
  // precision although its type is double.
  return static_cast<float>(clockBase_ + (raw - clockStart_));
}

// Folds the time run so far into the base without a jump in Now(). With base 10, start 100 and a
// raw time of 105, the base becomes 15 and the start 105, so Now() gives 15 before and after.
void Winsock::Rebase() {
  TimedLockHold hold(clockLock_);
  const double raw = record_.clock != nullptr ? record_.clock->seconds : platform::MonotonicSeconds();
  clockBase_ = static_cast<float>(clockBase_ + (raw - clockStart_));
  clockStart_ = raw;
}

// --- Guarded values ---

int Winsock::GetState() {
  TimedLockHold hold(stateLock_);
  return state_;
}

void Winsock::SetState(int state) {
  TimedLockHold hold(stateLock_);
  state_ = state;
}

int Winsock::LocalNodeId() {
  TimedLockHold hold(localIdLock_);
  return localId_;
}

void Winsock::SetLocalNodeId(int id) {
  TimedLockHold hold(localIdLock_);
  localId_ = id;
}

std::uint8_t Winsock::LocalNodeIndex() {
  TimedLockHold hold(localRecordLock_);
  return localRecord_.index;
}

// Hands out a result once, as reading clears it. 0 can also mean that the lock was not obtained;
// the result then stays for a later call and `reason` is untouched.
int Winsock::TakeJoinResult(std::string* reason) {
  TimedLockHold hold(joinResultLock_);
  if (!hold.Held()) return 0;
  const int code = joinCode_;
  joinCode_ = 0;
  if (reason != nullptr) *reason = joinReason_;
  joinReason_.clear();
  return code;
}

void Winsock::SetJoinResult(int code, const std::string& reason) {
  TimedLockHold hold(joinResultLock_, -1);
  joinCode_ = code;
  joinReason_ = reason.substr(0, 79);
}

void Winsock::SetPassword(const char* password) {
  std::lock_guard<std::mutex> hold(passwordMutex_);
  password_ = password != nullptr ? std::string(password).substr(0, kPasswordLength) : std::string();
}

void Winsock::AddBan(const char* address) {
  if (address == nullptr) return;
  std::lock_guard<std::mutex> hold(banMutex_);
  // Compares the text itself, so two spellings of one address make two entries.
  if (std::find(bans_.begin(), bans_.end(), address) == bans_.end()) bans_.emplace_back(address);
}

void Winsock::SetBundleLimit(int bytes) {
  bundleLimit_ = std::clamp(bytes, 0, static_cast<int>(BundleChannel::kCapacity));
}

std::uint16_t Winsock::DatagramPort() const { return datagram_.LocalAddress().port; }

void Winsock::Log(int level, const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  listener_->OnLog(text, level);
}

// --- Sockets and life cycle ---

platform::SocketStatus Winsock::ConfigureStream(platform::NetSocket& socket) {
  platform::SocketStatus status = socket.SetNoDelay(!nagle_);
  if (status.Ok()) status = socket.SetKeepAlive(true);
  return status;
}

void Winsock::SetNagle(bool on) {
  // Stored first, so that streams set up later by ConfigureStream get the same choice. Nagle on
  // means no-delay off, hence the negations.
  nagle_ = on;
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  if (listen_.IsOpen()) listen_.SetNoDelay(!on);
  for (StreamConnection* connection : connections_) connection->socket.SetNoDelay(!on);
}

// Returns 0 on success and 6 when a socket cannot be opened or configured. It starts from a full
// Shutdown, so an earlier session's queues and connections are gone. The new worker parks at the
// closed gate until ResumeWorker opens it.
int Winsock::Init() {
  Shutdown();
  socketsReady_ = false;
  {
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    ClearNodes();
  }
  const bool made = datagram_.Open(platform::NetSocket::Kind::kDatagram).Ok() && datagram_.SetBroadcast(true).Ok() &&
                    listen_.Open(platform::NetSocket::Kind::kStream).Ok() && ConfigureStream(listen_).Ok();
  if (!made) {
    datagram_.Close();
    listen_.Close();
    return 6;
  }
  socketsReady_ = true;
  if (!worker_.joinable()) {
    stop_ = false;
    {
      std::lock_guard<std::mutex> hold(gateMutex_);
      gateClosed_ = true;
    }
    worker_ = std::thread([this] { WorkerMain(); });
  }
  return 0;
}

// The worker is joined before the sockets close and the queues are emptied, because it still uses
// them until then. sessionMutex_ is taken only after the join: Maintain needs it on the worker,
// and holding it here while joining could block both threads for good.
int Winsock::Shutdown() {
  Leave();
  StopWorker();
  pending_.reset();
  datagram_.Close();
  listen_.ShutdownAndClose();
  listening_ = false;
  socketsReady_ = false;
  EmptyQueues();
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  ClearNodes();
  for (StreamConnection* connection : connections_) connectionPool_.Give(connection);
  connections_.clear();
  ClearPings();
  return 0;
}

void Winsock::StopWorker() {
  if (!worker_.joinable()) return;
  {
    // Changing stop_ and the gate under the mutex keeps a worker that has just tested the gate
    // from missing the notify. The gate must open as well as stop_ be set, and Wake cuts short the
    // worker's sleep between passes.
    std::lock_guard<std::mutex> hold(gateMutex_);
    stop_ = true;
    gateClosed_ = false;
  }
  gateChanged_.notify_all();
  waker_.Wake();
  worker_.join();
  worker_ = std::thread();
}

void Winsock::EmptyQueue(std::deque<NetMessage*>& queue, std::mutex& mutex) {
  std::lock_guard<std::mutex> hold(mutex);
  for (NetMessage* message : queue) FreeMessage(message);
  queue.clear();
}

void Winsock::EmptyQueues() {
  EmptyQueue(outgoing_, outgoingMutex_);
  EmptyQueue(incoming_, incomingMutex_);
  std::lock_guard<std::mutex> hold(delayedMutex_);
  for (NetMessage* message : delayed_) FreeMessage(message);
  delayed_.clear();
}

// --- The worker ---

void Winsock::WaitAtGate() {
  std::unique_lock<std::mutex> hold(gateMutex_);
  if (!gateClosed_ || stop_) return;
  // Tells SuspendWorker, which waits on the same condition, that the worker has left its pass. A
  // stop also ends the wait, so WorkerMain tests stop_ again on return.
  parked_ = true;
  gateChanged_.notify_all();
  gateChanged_.wait(hold, [this] { return !gateClosed_ || stop_.load(); });
  parked_ = false;
}

void Winsock::WorkerMain() {
  double lastTick = platform::MonotonicSeconds();
  double accumulated = 0.0;
  while (!stop_) {
    WaitAtGate();
    if (stop_) break;
    const double now = platform::MonotonicSeconds();
    // A tick is 7.8125 ms. With wakes 5 and 10 ms after the last tick, the first only polls the
    // link and the second ticks with dt 0.010.
    if (now - lastTick > kTickSeconds) {
      // lastTick stands still while the worker is parked, so the limit keeps a long suspension
      // from advancing timers and retry delays by more than 10 s.
      const double dt = std::clamp(now - lastTick, 0.0, kLongestTick);
      lastTick = now;
      // A pump that returns false ends its turn early; the limit of three runs lets the other work
      // of the tick go ahead under load.
      for (int run = 0; run < kPumpRuns && ReceivePump(); ++run) {
      }
      for (int run = 0; run < kPumpRuns && SendPump(); ++run) {
      }
      ServeJoin();
      accumulated += dt;
      // At 10 ms a tick this is first true on the 34th tick, with 0.34 s gathered.
      if (accumulated > kUpkeepSeconds) {
        ServeDelayed(accumulated);
        Maintain(static_cast<float>(accumulated));
        accumulated = 0.0;
      }
      ++workerTicks_;
      workerProcessorSeconds_ = platform::ThreadProcessorSeconds();
    }
    if (link_ != nullptr && datagram_.IsOpen()) link_->Poll(datagram_);
    waker_.Wait(kWorkerSleepMs);
  }
}

void Winsock::ServeDelayed(double seconds) {
  // Rounds to whole milliseconds: 0.34 s takes 340 off, so a message with 500 ms left has 160
  // after one round and is due after the second, at -180.
  const int elapsedMs = static_cast<int>(seconds * 1000.0 + 0.5);
  std::vector<NetMessage*> due;
  {
    std::lock_guard<std::mutex> hold(delayedMutex_);
    for (auto it = delayed_.begin(); it != delayed_.end();) {
      (*it)->delayMs -= elapsedMs;
      if ((*it)->delayMs <= 0) {
        due.push_back(*it);
        it = delayed_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (due.empty()) return;
  std::unique_lock<std::mutex> hold(outgoingMutex_, std::defer_lock);
  // Gives the lock ten tries instead of blocking the worker. On failure the messages go back with
  // their delay already at or below 0, so they are due again next round. delayedMutex_ is not held
  // here, so the two queue locks are never nested in this method.
  for (int wait = 0; wait < 10 && !hold.try_lock(); ++wait) platform::SleepMilliseconds(0);
  if (!hold.owns_lock()) {
    // Back to the delayed queue for the next round.
    std::lock_guard<std::mutex> again(delayedMutex_);
    for (NetMessage* message : due) delayed_.push_back(message);
    return;
  }
  for (NetMessage* message : due) outgoing_.push_back(message);
}

// Returns true when the worker is parked, when there is none, or when the gate was already closed.
// The waits grow from 1 to 50 ms, 1275 ms in all if none is cut short. If the worker has not
// parked by then, the gate opens again, so false means that it keeps running.
bool Winsock::SuspendWorker() {
  if (!worker_.joinable()) return true;
  std::unique_lock<std::mutex> hold(gateMutex_);
  if (gateClosed_) return true;
  gateClosed_ = true;
  waker_.Wake();
  for (int i = 1; i <= kGateWaits && !parked_; ++i) gateChanged_.wait_for(hold, std::chrono::milliseconds(i));
  if (parked_) return true;
  gateClosed_ = false;
  gateChanged_.notify_all();
  return false;
}

bool Winsock::ResumeWorker() {
  // Done even when there is no worker or the gate is already open.
  Rebase();
  if (!worker_.joinable()) return true;
  {
    std::lock_guard<std::mutex> hold(gateMutex_);
    if (!gateClosed_) return true;
    gateClosed_ = false;
  }
  gateChanged_.notify_all();
  waker_.Wake();
  return true;
}

// --- Upkeep ---

void Winsock::Maintain(float seconds) {
  // WorkerMain passes more than 0.333 s, so timers set to 0.05 and 0.125 have run out by its next
  // call and both parts run again.
  connectionTimer_ -= seconds;
  if (connectionTimer_ <= 0.0f) {
    connectionTimer_ = 0.05f;
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    const float now = static_cast<float>(Now());
    // Walks a copy because dropping a connection may change connections_; the IsRegistered test
    // skips entries that an earlier drop in this walk took out.
    const std::vector<StreamConnection*> walk = connections_;
    for (StreamConnection* connection : walk) {
      if (!IsRegistered(connection)) continue;
      const float dt = now - connection->lastActivity;
      if (dt > kConnectionTimeout) {
        char reason[128];
        std::snprintf(reason, sizeof reason, "Maint Drop - conET=(%8.4f) lastActivity=(%8.4f) dt=(%8.4f)", now,
                      connection->lastActivity, dt);
        DropConnection(connection, reason);
      } else if (connection->drop) {
        DropConnection(connection, "Drop Flag Set");
      } else if (dt > kConnectionTimeout * 0.5f && now - connection->lastKeepAlive > kConnectionTimeout * 0.2f &&
                 connection->datagramAddress.port != 0) {
        // Pings start after half the timeout without activity and stay more than a fifth of it
        // apart. If the timeout were 10 s, they would go out after about 5, 7 and 9 s, before the
        // drop past 10. A connection whose datagram port is still 0 gets none.
        NetMessage* ping = MakeMessage(kPing, EncodePing(now), false, 2);
        ping->targets.AddAddress(connection->datagramAddress);
        PostMessage(ping);
        connection->lastKeepAlive = now;
      }
    }
  }
  refreshTimer_ -= seconds;
  if (refreshTimer_ <= 0.0f) {
    refreshTimer_ = 0.125f;
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    RefreshNodes();
  }
}

// --- Pings ---

void Winsock::AddPeerPing(int milliseconds) {
  std::lock_guard<std::mutex> hold(pingMutex_);
  // Samples are kept by IP address alone, so peers that differ only in port share one entry.
  auto it = std::find_if(pings_.begin(), pings_.end(), [&](const PingSample& s) { return s.ip == peer_.ip; });
  if (it == pings_.end()) it = pings_.insert(pings_.end(), PingSample{peer_.ip, 0, 0, 0});
  it->last = milliseconds;
  it->total += milliseconds;
  ++it->count;
}

bool Winsock::GetPeerPing(int* milliseconds) {
  std::lock_guard<std::mutex> hold(pingMutex_);
  for (const PingSample& sample : pings_)
    if (sample.ip == peer_.ip) {
      *milliseconds = sample.last;
      return true;
    }
  return false;
}

bool Winsock::GetNodePing(int index, int* milliseconds) {
  std::uint32_t ip = 0;
  {
    // The address is copied out and the session lock released before pingMutex_ is taken, so this
    // method does not hold both. A node without a connection has no ping to report.
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    if (index < 0 || index >= static_cast<int>(nodes_.size())) return false;
    const StreamConnection* connection = nodes_[static_cast<std::size_t>(index)]->connection;
    if (connection == nullptr) return false;
    ip = connection->datagramAddress.ip;
  }
  std::lock_guard<std::mutex> hold(pingMutex_);
  for (const PingSample& sample : pings_)
    if (sample.ip == ip) {
      *milliseconds = sample.last;
      return true;
    }
  return false;
}

void Winsock::ResetPeerPing() {
  std::lock_guard<std::mutex> hold(pingMutex_);
  // The entry is zeroed but stays in the list, so GetPeerPing still returns true afterwards, with
  // 0.
  for (PingSample& sample : pings_)
    if (sample.ip == peer_.ip) sample.last = sample.total = sample.count = 0;
}

void Winsock::ClearPings() {
  std::lock_guard<std::mutex> hold(pingMutex_);
  pings_.clear();
}

// --- Time synchronisation ---

void Winsock::RequestTime() {
  std::uint32_t sequence;
  {
    // The sequence, the flag and the send time change under one lock, so a holder of timeMutex_
    // sees values of the same request. The local copy is for use after the lock is released.
    std::lock_guard<std::mutex> hold(timeMutex_);
    timeSequence_ = sequenceSource_();
    sequence = timeSequence_;
    timeRequested_ = true;
    timeSentAt_ = Now();
  }
  NetMessage* message = MakeMessage(kTimeRequest, EncodeTimeRequest(sequence), false, 3);
  message->limit = 500;
  message->targets.broadcast = true;
  PostMessage(message);
}

// Hands out each received time once, whichever pointers are null. `length` goes in as the buffer's
// size and comes back as the number of bytes copied.
bool Winsock::ReadTime(double* remoteTime, std::uint8_t* data, int* length, double* roundTrip) {
  std::lock_guard<std::mutex> hold(timeMutex_);
  if (!timeNew_) return false;
  timeNew_ = false;
  // Carries the remote time forward by the time since it arrived: an offset of 20.0 received at
  // 5.0 and read at 5.5 gives 20.5.
  if (remoteTime != nullptr) *remoteTime = timeOffset_ + (Now() - timeReceivedAt_);
  if (data != nullptr && length != nullptr) {
    const int count = std::min<int>(*length, static_cast<int>(timeData_.size()));
    if (count > 0) std::memcpy(data, timeData_.data(), static_cast<std::size_t>(count));
    *length = count;
  }
  if (roundTrip != nullptr) *roundTrip = timeRoundTrip_;
  return true;
}

}  // namespace Flitwire
