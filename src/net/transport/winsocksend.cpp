// Sending: the outgoing queue and its pump, datagrams, stream rings,
// bundles, and the connection list.
#include <algorithm>
#include <array>

#include "net/transport/datagramlink.h"
#include "net/transport/messageframe.h"
#include "net/transport/socketreasons.h"
#include "net/transport/transportlistener.h"
#include "net/transport/userbundle.h"
#include "net/transport/winsock.h"
#include "platform/clock.h"

namespace Flitwire {
namespace {

// Stack space for one step of FlushRing; a longer backlog goes out in several sends.
constexpr std::size_t kRingPiece = 256;

// One whole message in a stack buffer: header, then body. The body must fit.
struct FramedMessage {
  std::array<std::uint8_t, kMaxFrameSize> bytes{};
  std::size_t size = 0;
  std::span<const std::uint8_t> Span() const { return {bytes.data(), size}; }
};

// Callers check the body against kMaxBodySize first, as the copy below does no check. The header
// goes out low byte first: 0x1234 would become 0x34, 0x12.
FramedMessage FrameMessage(int type, std::span<const std::uint8_t> body) {
  FramedMessage frame;
  const std::uint16_t header = EncodeFrameHeader(type, body.size());
  frame.bytes[0] = static_cast<std::uint8_t>(header);
  frame.bytes[1] = static_cast<std::uint8_t>(header >> 8);
  std::copy(body.begin(), body.end(), frame.bytes.begin() + kFrameHeaderSize);
  frame.size = body.size() + kFrameHeaderSize;
  return frame;
}

}  // namespace

// Leaves the targets to the caller. SendPump takes a message without node or address targets as
// one for everybody.
NetMessage* Winsock::MakeMessage(int type, std::span<const std::uint8_t> body, bool stream, int mode) {
  NetMessage* message = NewMessage();
  message->type = type;
  message->stream = stream;
  message->mode = mode;
  message->limit = -1;
  message->body.assign(body.begin(), body.end());
  return message;
}

// Returns 0 when queued and 2 for a null message. Once queued, the message belongs to the pump,
// which frees or requeues it.
int Winsock::PostMessage(NetMessage* message) {
  if (message == nullptr) return 2;
  std::lock_guard<std::mutex> hold(outgoingMutex_);
  outgoing_.push_back(message);
  return 0;
}

// --- Datagrams ---

bool Winsock::SendDatagram(NetAddress to, int type, std::span<const std::uint8_t> body) {
  if (body.size() > kMaxBodySize) return false;
  const FramedMessage frame = FrameMessage(type, body);
  return SendDatagramBytes(to, frame.Span());
}

// Goes through link_ when there is one, otherwise straight to the socket. On failure, an error
// with a drop name drops the connection at that address, and a lack of buffers is reported to the
// listener.
bool Winsock::SendDatagramBytes(NetAddress to, std::span<const std::uint8_t> bytes) {
  std::size_t sent = 0;
  const platform::SocketStatus status =
      link_ != nullptr ? link_->Send(datagram_, bytes, to) : datagram_.SendTo(bytes.data(), bytes.size(), to, &sent);
  if (status.Ok()) return true;
  if (const char* name = DatagramDropName(status.error)) {
    DropConnectionAt(to, name);
  } else if (status.error == platform::SocketError::kNoBuffers) {
    // Only tries the lock: if another thread holds the session, the notice is skipped and the
    // sender does not wait.
    std::unique_lock<std::recursive_mutex> hold(sessionMutex_, std::defer_lock);
    if (hold.try_lock()) {
      if (StreamConnection* connection = ConnectionMatching(to); connection != nullptr && connection->node != nullptr) {
        // The id is copied while the lock protects the node, because the listener is called after
        // the unlock. A caller such as SendDatagramToNodes still keeps its own hold on the
        // recursive mutex.
        const int id = connection->node->record.id;
        hold.unlock();
        listener_->OnSendBufferFull(id);
      }
    }
  }
  return false;
}

// Sends to the nodes' datagram addresses, skipping the local node and nodes without a connection.
// Results are not reported, so a failure here does not lead to a retry.
void Winsock::SendDatagramToNodes(const NetMessage& message, bool everyNode) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  const int local = LocalIdLocked();
  for (const auto& node : nodes_) {
    if (node->record.id == local || node->connection == nullptr) continue;
    if (!everyNode && !message.targets.ContainsNode(node->record.id)) continue;
    SendDatagram(node->connection->datagramAddress, message.type, message.body);
  }
}

// --- Streams ---

void Winsock::FlushRing(StreamConnection* connection) {
  std::array<std::uint8_t, kRingPiece> piece{};
  while (connection->outgoing.Count() > 0) {
    // Peek leaves the bytes in the ring until the socket has taken them. With 600 bytes queued the
    // pieces are 256, 256 and 88; if the socket takes only 100 of the second, 244 bytes remain for
    // the next flush.
    const std::size_t count = connection->outgoing.Peek(piece);
    std::size_t sent = 0;
    const platform::SocketStatus status = connection->socket.Send(piece.data(), count, &sent);
    if (!status.Ok()) {
      // Would-block only means the socket is full for now. Any other error sets flushFailed, which
      // SendOnConnection reads right after its flush.
      if (status.error != platform::SocketError::kWouldBlock) {
        const NetAddress& to = connection->streamAddress;
        Log(2, "Error (%s) sending to %u.%u.%u.%u:%u", platform::SocketErrorDescription(status).c_str(), to.ip >> 24,
            (to.ip >> 16) & 255u, (to.ip >> 8) & 255u, to.ip & 255u, static_cast<unsigned>(to.port));
        connection->flushFailed = true;
      }
      return;
    }
    connection->flushFailed = false;
    connection->outgoing.Remove(sent);
    // A short send means the socket has no more room, so trying again at once would gain nothing.
    if (sent < count) return;
  }
}

// Returns how many bytes were sent or queued; only the full size means that the message is on its
// way. Older bytes are flushed first to keep the stream in order.
std::size_t Winsock::SendOnConnection(StreamConnection* connection, std::span<const std::uint8_t> bytes) {
  const NetAddress& to = connection->streamAddress;
  FlushRing(connection);
  bool failed = false;
  std::size_t accepted = 0;
  if (connection->flushFailed) {
    Log(2, "error sending old buffer data");
    failed = true;
  } else {
    std::size_t sent = 0;
    // A direct send is allowed only with an empty ring, otherwise these bytes would overtake older
    // ones and break the framing.
    if (connection->outgoing.Count() == 0) {
      const platform::SocketStatus status = connection->socket.Send(bytes.data(), bytes.size(), &sent);
      if (!status.Ok()) {
        // Nothing was taken, so on would-block the whole message goes to the ring below.
        sent = 0;
        if (status.error != platform::SocketError::kWouldBlock) {
          Log(2, "Error (%s) sending to %u.%u.%u.%u:%u", platform::SocketErrorDescription(status).c_str(),
              to.ip >> 24, (to.ip >> 16) & 255u, (to.ip >> 8) & 255u, to.ip & 255u, static_cast<unsigned>(to.port));
          Log(2, "error sending parameter data on empty out buffer");
          failed = true;
        }
      }
    }
    accepted = sent;
    if (!failed && sent < bytes.size()) {
      // If the socket takes 40 of 100 bytes, the other 60 are queued and accepted becomes 100.
      if (connection->outgoing.Push(bytes.subspan(sent))) {
        accepted = bytes.size();
      } else {
        Log(2, "Out of outgoing buffer room for %u.%u.%u.%u:%u", to.ip >> 24, (to.ip >> 16) & 255u,
            (to.ip >> 8) & 255u, to.ip & 255u, static_cast<unsigned>(to.port));
        // The receiver may already have the start of this frame and would read later bytes as its
        // rest, so the stream cannot go on. The connection is only marked here and stays
        // registered, which lets callers finish their walk over the list.
        connection->drop = true;
      }
    }
  }
  if (failed) connection->drop = true;
  return accepted;
}

// True only when the whole frame was sent or queued; a body over kMaxBodySize is refused before
// anything is written.
bool Winsock::SendStreamFrame(StreamConnection* connection, int type, std::span<const std::uint8_t> body) {
  if (body.size() > kMaxBodySize) return false;
  const FramedMessage frame = FrameMessage(type, body);
  return SendOnConnection(connection, frame.Span()) == frame.size;
}

void Winsock::SendStreamToTargets(const NetMessage& message) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  const std::vector<StreamConnection*> walk = connections_;
  for (StreamConnection* connection : walk) {
    // Port 0 means that no datagram address is set, so it is not compared. A connection that
    // matches by address and also by node still gets the message once.
    const bool byAddress = message.targets.ContainsAddress(connection->streamAddress) ||
                           (connection->datagramAddress.port != 0 &&
                            message.targets.ContainsAddress(connection->datagramAddress));
    const bool byNode = connection->node != nullptr && message.targets.ContainsNode(connection->node->record.id);
    if (byAddress || byNode) SendStreamFrame(connection, message.type, message.body);
  }
}

// Answers the sender of the frame now being handled. A datagram needs only peer_, while a stream
// needs a registered connection that matches it.
bool Winsock::SendToPeer(int type, std::span<const std::uint8_t> body, bool stream) {
  if (!stream) return SendDatagram(peer_, type, body);
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  StreamConnection* connection = ConnectionOfPeer();
  return connection != nullptr && SendStreamFrame(connection, type, body);
}

// --- The send pump ---

bool Winsock::SendPump() {
  {
    // Backlog from earlier calls goes first, even when no new message is queued.
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    for (StreamConnection* connection : connections_) FlushRing(connection);
  }
  bool handled = false;
  for (;;) {
    NetMessage* message = nullptr;
    {
      // Held only while taking one message, so other threads can post during the sends. From here
      // on the pump owns the message.
      std::lock_guard<std::mutex> hold(outgoingMutex_);
      if (outgoing_.empty()) break;
      message = outgoing_.front();
      outgoing_.pop_front();
    }
    handled = true;
    // A message without any target counts as one for everybody.
    const bool everyNode = message->targets.broadcast ||
                           (message->targets.NodeCount() == 0 && message->targets.AddressCount() == 0);
    if (message->stream) {
      SendStreamToTargets(*message);
      FreeMessage(message);
      continue;
    }
    if (everyNode) {
      // In the idle state one datagram goes to the broadcast address on the session's base port;
      // otherwise each connected node gets its own.
      if (GetState() == kIdle)
        SendDatagram({platform::kBroadcastIp, record_.basePort}, message->type, message->body);
      else
        SendDatagramToNodes(*message, true);
      FreeMessage(message);
      continue;
    }
    // A targeted datagram: addresses first, each once; a retry goes only to
    // the addresses from the first failure on.
    const int count = message->targets.AddressCount();
    // The value count stands for no failure. With addresses A, B and C where only B fails it
    // becomes 1: A is dropped from the list, while B and C stay for the retry.
    int firstFailure = count;
    std::vector<NetAddress> served;
    for (int i = 0; i < count; ++i) {
      const NetAddress to = *message->targets.AddressAt(i);
      if (std::find(served.begin(), served.end(), to) != served.end()) continue;
      served.push_back(to);
      if (!SendDatagram(to, message->type, message->body) && firstFailure == count) firstFailure = i;
    }
    // After a failure at least the failed address stays in the list. A requeued message is
    // therefore not left without targets, which the next pass would take as one for everybody.
    message->targets.DropFirstAddresses(firstFailure);
    SendDatagramToNodes(*message, false);
    if (firstFailure == count) {
      FreeMessage(message);
      continue;
    }
    // The failed message moves to the delayed list with its wait time until kMaxRetries is
    // reached, then it is freed.
    if (++message->retries < kMaxRetries) {
      message->delayMs = kRetryDelayMs;
      std::lock_guard<std::mutex> hold(delayedMutex_);
      delayed_.push_back(message);
    } else {
      FreeMessage(message);
    }
    // A failed address ends this call; the messages behind it stay queued for the next pump.
    break;
  }
  return handled;
}

// --- Bundles ---

void Winsock::SendMessage(NetMessage* message) {
  if (message == nullptr) return;
  // Only small user data for datagrams is bundled. Everything else is queued at once and can thus
  // overtake members still waiting in a channel.
  if (message->stream || message->type != kUserData || message->body.size() > kMaxBundleMember) {
    PostMessage(message);
    return;
  }
  // Collected under sessionMutex_, which is released before bundleMutex_ is taken, so the two
  // locks are not nested here.
  std::vector<int> destinations;
  {
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    const int local = LocalIdLocked();
    if (message->targets.broadcast) {
      for (const auto& node : nodes_)
        if (node->record.id != local) destinations.push_back(node->record.id);
    } else {
      for (int i = 0; i < message->targets.NodeCount(); ++i)
        if (message->targets.NodeAt(i) != local) destinations.push_back(message->targets.NodeAt(i));
    }
  }
  {
    std::lock_guard<std::mutex> hold(bundleMutex_);
    for (int node : destinations) AddToChannel(node, *message);
  }
  // Each channel has its own copy of the body, so the message is no longer needed.
  FreeMessage(message);
}

// Node -1 marks a free channel that any node may take; a new one is added only when no channel
// fits. The caller holds bundleMutex_.
void Winsock::AddToChannel(int node, const NetMessage& message) {
  BundleChannel* channel = nullptr;
  for (const auto& candidate : channels_)
    if (candidate->node == node || candidate->node == -1) {
      channel = candidate.get();
      break;
    }
  if (channel == nullptr) channel = channels_.emplace_back(std::make_unique<BundleChannel>()).get();
  channel->node = node;
  // The extra 1 is the byte stored in front of each member. With a limit of 500 and 400 bytes
  // waiting, a body of 99 reaches 500 and sends the old content first.
  if (channel->buffer.size() + message.body.size() + 1 >= static_cast<std::size_t>(bundleLimit_.load()))
    FlushChannel(*channel, 0);
  // The first member sets the attributes, which FlushChannel uses if no second one joins.
  if (channel->count == 0) {
    channel->type = message.type;
    channel->stream = message.stream;
    channel->mode = message.mode;
    channel->limit = message.limit;
  }
  AppendBundleMember(channel->buffer, message.body);
  ++channel->count;
}

// Sends the channel once it holds at least threshold bytes; with 0 or less any content will do. At
// a threshold of 200, a channel with 150 bytes keeps waiting. The caller holds bundleMutex_.
void Winsock::FlushChannel(BundleChannel& channel, int threshold) {
  if (channel.buffer.empty() || channel.buffer.size() < static_cast<std::size_t>(std::max(threshold, 0))) return;
  NetMessage* message = NewMessage();
  // A lone member goes out as an ordinary message without its leading byte, so the receiver has
  // nothing to unpack.
  if (channel.count == 1) {
    message->type = channel.type;
    message->stream = channel.stream;
    message->mode = channel.mode;
    message->limit = channel.limit;
    message->body.assign(channel.buffer.begin() + 1, channel.buffer.end());
  } else {
    message->type = kUserBundle;
    message->stream = false;
    message->mode = 1;
    message->limit = channel.limit;
    message->body.assign(channel.buffer.begin(), channel.buffer.end());
  }
  message->targets.AddNode(channel.node);
  PostMessage(message);
  // The content was copied into the message. AddToChannel relies on a count of zero here to take
  // over the attributes of the next member.
  channel.Empty();
}

void Winsock::Flush(int threshold) {
  std::lock_guard<std::mutex> hold(bundleMutex_);
  for (const auto& channel : channels_) {
    if (channel->node == -1) continue;
    FlushChannel(*channel, threshold);
    // Only an emptied channel becomes free again; one still below the threshold keeps its node and
    // its members.
    if (channel->buffer.empty()) channel->node = -1;
  }
}

// Discards what still waits for this node and frees the channel, so a later user of it does not
// inherit old members.
void Winsock::EmptyChannelOf(int node) {
  std::lock_guard<std::mutex> hold(bundleMutex_);
  for (const auto& channel : channels_)
    if (channel->node == node) {
      channel->Empty();
      channel->node = -1;
    }
}

// --- Connections ---

bool Winsock::IsRegistered(const StreamConnection* connection) const {
  // Compares pointers without dereferencing them, so it can be asked about a connection that has
  // been dropped. Callers hold sessionMutex_, which guards the list.
  return std::find(connections_.begin(), connections_.end(), connection) != connections_.end();
}

StreamConnection* Winsock::ConnectionMatching(NetAddress address) {
  for (StreamConnection* connection : connections_)
    if (connection->Matches(address)) return connection;
  return nullptr;
}

StreamConnection* Winsock::ConnectionOfPeer() { return ConnectionMatching(peer_); }

void Winsock::RegisterConnection(StreamConnection* connection) {
  const float now = static_cast<float>(Now());
  // Both times start at now; old values from a pooled connection would make it look long silent.
  connection->lastActivity = connection->lastKeepAlive = now;
  ConfigureStream(connection->socket);
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  const std::vector<StreamConnection*> walk = connections_;
  // Duplicates go before the new connection joins the list, otherwise the search would find and
  // drop the new one too.
  for (StreamConnection* existing : walk)
    if (IsRegistered(existing) && existing->Matches(connection->streamAddress))
      DropConnection(existing, "Duplicate connection");
  connections_.push_back(connection);
}

// Takes the connection off the list, detaches its node, flushes and closes the socket, then
// returns the connection to the pool. The caller must not use the pointer afterwards.
void Winsock::DropConnection(StreamConnection* connection, const char* reason) {
  int removedNode = -1;
  bool hadNode = false;
  {
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    // Makes a second drop of the same connection harmless. As the erase comes next, nested calls
    // made further down also end here.
    if (!IsRegistered(connection)) return;
    std::erase(connections_, connection);
    if (connection->node != nullptr) {
      hadNode = true;
      removedNode = connection->node->record.id;
      // Cleared before the connection goes back to the pool, so the node does not point to one
      // that may be reused.
      connection->node->connection = nullptr;
    }
    const NetAddress& to = connection->streamAddress;
    Log(1, "Dropped connection %u.%u.%u.%u:%u (%s)", to.ip >> 24, (to.ip >> 16) & 255u, (to.ip >> 8) & 255u,
        to.ip & 255u, static_cast<unsigned>(to.port), reason);
    // What is still queued (a refusal, a leaving notice) goes before the
    // close, as far as the socket takes it now.
    FlushRing(connection);
    connection->socket.ShutdownAndClose();
    connectionPool_.Give(connection);
    // Uses the id saved above, since the connection is already back in the pool.
    if (hadNode) RemoveNode(removedNode);
    // A client whose stream to the host closes before the host answered
    // its join request: the attempt ends with that reason.
    if (GetState() == kConnected) EndJoin(kJoinClosed);
  }
}

// Looks up and drops under one hold of the lock, so the connection found cannot vanish in between.
// Returns false when no connection matches.
bool Winsock::DropConnectionAt(NetAddress address, const char* reason) {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  StreamConnection* connection = ConnectionMatching(address);
  if (connection == nullptr) return false;
  DropConnection(connection, reason);
  return true;
}

}  // namespace Flitwire
