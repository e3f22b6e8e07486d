// Receiving: the receive pump, framing on datagrams and streams, the trust
// rules for who may send what, and the handlers of the message types.
#include <algorithm>
#include <array>

#include "net/transport/messagebodies.h"
#include "net/transport/messageframe.h"
#include "net/transport/socketreasons.h"
#include "net/transport/transportlistener.h"
#include "net/transport/userbundle.h"
#include "net/transport/winsock.h"

namespace Flitwire {
namespace {

// Caps the loop turns of one ReadDatagrams call. A turn spent growing the buffer counts as well,
// so a steady flow of datagrams cannot keep the streams from their turn.
constexpr int kDatagramsPerPump = 64;
constexpr std::size_t kReceiveGrowth = 512;
constexpr std::size_t kLargestDatagram = 65536;
constexpr std::size_t kStreamReadPiece = 4096;
// The largest message a 2-byte header can announce.
constexpr std::size_t kLargestFramed = kFrameHeaderSize + 0x7FF;

}  // namespace

// Returns true when any step did work. The recursive session lock is held across the stream walk,
// and HandleFrame takes it again further down on the same thread.
bool Winsock::ReceivePump() {
  bool did = false;
  if (listening_ && listen_.Readable()) did |= AcceptOne();
  did |= ReadDatagrams();
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  // The walk uses a copy because ReadStream can drop a connection, which erases it from
  // connections_ and would invalidate an iterator. The IsRegistered check then skips those dropped
  // earlier in the same walk.
  const std::vector<StreamConnection*> walk = connections_;
  for (StreamConnection* connection : walk)
    if (IsRegistered(connection)) did |= ReadStream(connection);
  return did;
}

// Takes at most one waiting connection per pump. RegisterConnection starts its activity times and
// drops an older connection that matches the same address.
bool Winsock::AcceptOne() {
  platform::NetSocket socket;
  NetAddress peer;
  if (!listen_.Accept(&socket, &peer).Ok()) return false;
  StreamConnection* connection = connectionPool_.Take();
  connection->socket = std::move(socket);
  connection->streamAddress = peer;
  RegisterConnection(connection);
  return true;
}

bool Winsock::ReadDatagrams() {
  if (!datagram_.IsOpen() || !datagram_.Readable()) return false;
  bool did = false;
  for (int i = 0; i < kDatagramsPerPump; ++i) {
    std::size_t received = 0;
    NetAddress from;
    const platform::SocketStatus status =
        datagram_.ReceiveFrom(receiveBuffer_.data(), receiveBuffer_.size(), &received, &from);
    // The buffer was too small: it grows by 512 bytes and the loop reads again. Once it holds
    // 65536 bytes or more, the same error falls through to the break below.
    if (status.error == platform::SocketError::kMessageSize && receiveBuffer_.size() < kLargestDatagram) {
      receiveBuffer_.resize(receiveBuffer_.size() + kReceiveGrowth);
      continue;
    }
    // An error or an empty datagram ends this round; whatever still waits is read by the next
    // pump.
    if (!status.Ok() || received == 0) break;
    const std::span<const std::uint8_t> bytes(receiveBuffer_.data(), received);
    // A handshake datagram is not a frame, so it skips HandleFrame and ends the round.
    if (ParseHandshakeDatagram(bytes, from)) {
      did = true;
      break;
    }
    // Must be set before HandleFrame: the sender lookup, ConnectionOfPeer and SendToPeer all work
    // from peer_ and take no address of their own.
    peer_ = from;
    peerLocal_ = datagram_.LocalAddress();
    did |= HandleFrame(bytes, nullptr);
  }
  return did;
}

// Does at most one socket read, then handles each whole frame in the ring. A partial frame stays
// there until later reads complete it. The caller holds sessionMutex_.
bool Winsock::ReadStream(StreamConnection* connection) {
  const bool readable = connection->socket.Readable();
  if (connection->incoming.Count() < kFrameHeaderSize && !readable) return false;
  bool did = false;
  // With a full ring the read is skipped, since a read of length zero could report zero bytes and
  // be mistaken below for the peer's close.
  if (readable && connection->incoming.Free() > 0) {
    std::array<std::uint8_t, kStreamReadPiece> piece{};
    std::size_t received = 0;
    const platform::SocketStatus status =
        connection->socket.Receive(piece.data(), std::min(piece.size(), connection->incoming.Free()), &received);
    // On a stream, a successful read of zero bytes means that the peer has closed its side.
    if (status.Ok() && received == 0) {
      DropConnection(connection, "Closed Gracefully");
      return true;
    }
    if (!status.Ok()) {
      // A null reason marks an error the connection survives; the frames already buffered are
      // still handled.
      if (const char* reason = ReceiveDropReason(status.error, true)) {
        DropConnection(connection, reason);
        return true;
      }
    } else {
      // Fits, because the read asked for no more than Free() bytes.
      connection->incoming.Push(std::span<const std::uint8_t>(piece.data(), received));
    }
  }
  std::array<std::uint8_t, kLargestFramed> frame{};
  // Checked again on each turn because handling a frame can drop this very connection: answering a
  // ping, for example, may fail in SendDatagramBytes, which calls DropConnectionAt.
  while (IsRegistered(connection) && connection->incoming.Count() >= kFrameHeaderSize) {
    connection->incoming.Peek(std::span<std::uint8_t>(frame.data(), kFrameHeaderSize));
    // For a body of 10 bytes total is 12. With only 7 bytes buffered the loop stops, and the
    // header stays in the ring because Peek does not consume it.
    const std::size_t total = PeekFrameHeader(frame)->bodyLength + kFrameHeaderSize;
    if (connection->incoming.Count() < total) break;
    connection->incoming.Peek(std::span<std::uint8_t>(frame.data(), total));
    // Removed before handling, so the ring already starts at the next frame whatever the handler
    // does. The handler reads from the local copy.
    connection->incoming.Remove(total);
    peer_ = connection->streamAddress;
    peerLocal_ = connection->socket.LocalAddress();
    did |= HandleFrame(std::span<const std::uint8_t>(frame.data(), total), connection);
  }
  return did;
}

// Common path for both transports; stream is null for a datagram. Returns false for a frame that
// does not parse and for user data refused on datagrams.
bool Winsock::HandleFrame(std::span<const std::uint8_t> bytes, StreamConnection* stream) {
  const std::optional<Frame> frame = ReadFrame(bytes);
  if (!frame) return false;
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  if (StreamConnection* connection = stream != nullptr ? stream : ConnectionOfPeer())
    connection->lastActivity = static_cast<float>(Now());
  // Stays -1 when no node's connection matches the peer, as for a client that has not joined yet.
  int sender = -1;
  for (const auto& node : nodes_)
    if (node->connection != nullptr && node->connection->Matches(peer_)) {
      sender = node->record.id;
      break;
    }
  const bool user = frame->type == kUserData || frame->type == kUserBundle;
  // User data on a datagram needs datagramDelivery_. The connection's lastActivity has been
  // refreshed by now even if the data is refused.
  if (user && stream == nullptr && !datagramDelivery_) return false;
  NetMessage* message = NewMessage();
  message->type = frame->type;
  message->sender = sender;
  message->body.assign(frame->body.begin(), frame->body.end());
  // Ownership passes to the incoming queue here, so this path must not free the message. Other
  // types are handled at once and freed below.
  if (frame->type == kUserData) {
    Deliver(message);
    return true;
  }
  if (Admissible(*message, stream)) HandleMessage(*message, stream);
  FreeMessage(message);
  return true;
}

// Who may send what: the session's own messages (types 1 to 8) count only
// on a stream. A host takes no acceptance, refusal, removal or session
// description from anybody, and an address message only naming the
// connection's own IPv4 address. A client's only stream is the one to its
// host, and it takes no join request.
bool Winsock::Admissible(const NetMessage& message, StreamConnection* stream) {
  if (message.type < kJoinRequest || message.type > kSessionDescription) return true;
  if (stream == nullptr) return false;
  if (GetState() == kHosting) {
    switch (message.type) {
      case kJoinAccept:
      case kJoinRefuse:
      case kNodeRemoved:
      case kSessionDescription: return false;
      case kPeerAddress: {
        const std::optional<NetAddress> address = DecodePeerAddress(message.body);
        // Only the IP is compared, so the peer may name a datagram port that differs from its
        // stream port.
        return address && address->ip == stream->streamAddress.ip;
      }
      default: return true;
    }
  }
  return message.type != kJoinRequest;
}

void Winsock::HandleMessage(NetMessage& message, StreamConnection* stream) {
  switch (message.type) {
    case kJoinRequest: HandleJoinRequest(message, stream); break;
    case kJoinAccept: HandleJoinAccept(message); break;
    case kJoinRefuse: HandleJoinRefuse(message); break;
    case kPeerAddress:
      // Dereferencing stream is valid only because Admissible refuses this type without one.
      if (const std::optional<NetAddress> address = DecodePeerAddress(message.body)) stream->datagramAddress = *address;
      break;
    case kLeaving:
      if (message.sender != -1) RemoveNode(message.sender);
      break;
    case kNodeInfo: {
      if (message.body.size() > kMaxNodeInfoBody) break;
      if (GetState() != kHosting) {
        MergeNodeRecord(message.body, false, true);
        break;
      }
      // The host takes from a client only that client's own record.
      std::optional<NodeRecord> record = ReadNodeRecord(message.body);
      // The record must carry the id of the node bound to this stream and must not claim to be the
      // host. Only its data is taken over below.
      if (!record || stream->node == nullptr || record->id != stream->node->record.id ||
          record->kind == NodeRecord::kHost)
        break;
      stream->node->record.data = std::move(record->data);
      stream->node->record.changes = 1;
      break;
    }
    case kNodeRemoved:
      if (const std::optional<int> id = DecodeNodeRemoved(message.body)) RemoveNode(*id);
      break;
    case kSessionDescription:
      if (std::optional<SessionRecord> record = ReadSessionRecord(message.body)) {
        SetSessionInfo(*record);
        listener_->OnSessionInfo(*record);
      }
      break;
    case kPing:
      if (StreamConnection* connection = ConnectionOfPeer())
        connection->lastKeepAlive = static_cast<float>(Now());
      // The body goes back unchanged, so HandlePong on the other side gets its own send time back
      // and needs no common clock.
      SendToPeer(kPong, message.body, false);
      Log(0, "Ping Request from %s", platform::DottedIp(peer_.ip).c_str());
      break;
    case kPong: HandlePong(message); break;
    case kTimeRequest: HandleTimeRequest(message); break;
    case kTimeReply: HandleTimeReply(message); break;
    case kUserBundle:
      // Each member becomes a separate message with the bundle's sender, so TakeReceived returns
      // it just like user data that came alone.
      ForEachBundleMember(message.body, [&](std::span<const std::uint8_t> member) {
        NetMessage* user = NewMessage();
        user->type = kUserData;
        user->limit = 0;
        user->sender = message.sender;
        user->body.assign(member.begin(), member.end());
        Deliver(user);
      });
      break;
    default: break;
  }
}

// A ping sent at 10.0 and answered at 10.25 gives a round trip of 250 ms; half of it, 125 ms, is
// recorded as the one-way time.
void Winsock::HandlePong(const NetMessage& message) {
  const double sent = DecodePing(message.body);
  const int roundTripMs = static_cast<int>((Now() - sent) * 1000.0);
  AddPeerPing(roundTripMs / 2);
}

void Winsock::HandleTimeRequest(const NetMessage& message) {
  const std::optional<std::uint32_t> sequence = DecodeTimeRequest(message.body);
  if (!sequence) return;
  double time = -1e38;
  std::array<std::uint8_t, 255> data{};
  // Goes in as the buffer's capacity and comes back as the number of bytes the listener wrote.
  int length = static_cast<int>(data.size());
  if (!listener_->OnTimeRequest(message.sender, &time, data.data(), &length)) return;
  // Keeps a negative or too large length from the listener out of the span built below.
  length = std::clamp(length, 0, static_cast<int>(data.size()));
  SendToPeer(kTimeReply, EncodeTimeReply(*sequence, time, std::span(data.data(), static_cast<std::size_t>(length))),
             false);
}

// A reply counts only from a node this one asked (a client asks its host)
// and only for the request now outstanding.
void Winsock::HandleTimeReply(const NetMessage& message) {
  const std::optional<TimeReplyBody> reply = DecodeTimeReply(message.body);
  if (!reply || message.sender == -1) return;
  // HandleFrame still holds sessionMutex_, which protects this lookup.
  const NodeEntry* node = FindNode(message.sender);
  if (node == nullptr || (GetState() != kHosting && node->record.kind != NodeRecord::kHost)) return;
  std::lock_guard<std::mutex> hold(timeMutex_);
  if (!timeRequested_ || reply->sequence != timeSequence_) return;
  const double now = Now();
  const double roundTrip = now - timeSentAt_;
  // A reply that took two seconds or longer is ignored, and the values stored earlier stay.
  if (roundTrip >= 2.0) return;
  // Estimates the sender's clock at the moment of arrival: a reported time of 100.0 with a round
  // trip of 0.5 gives 100.25. It belongs with timeReceivedAt_, so both are set under one lock.
  timeOffset_ = reply->time + roundTrip / 2.0;
  timeReceivedAt_ = now;
  timeRoundTrip_ = roundTrip;
  if (reply->data.size() >= 1 && reply->data.size() <= 254)
    timeData_ = reply->data;
  else
    timeData_.clear();
  timeNew_ = true;
}

void Winsock::Deliver(NetMessage* message) {
  std::lock_guard<std::mutex> hold(incomingMutex_);
  incoming_.push_back(message);
}

// Hands out messages in order of arrival, or nullptr when none waits. The caller owns the returned
// message.
NetMessage* Winsock::TakeReceived() {
  std::lock_guard<std::mutex> hold(incomingMutex_);
  if (incoming_.empty()) return nullptr;
  NetMessage* message = incoming_.front();
  incoming_.pop_front();
  return message;
}

}  // namespace Flitwire
