// Hosting, joining, admission, removing nodes and leaving.
#include <algorithm>
#include <cstdio>

#include "foundation/text/samesecret.h"
#include "net/transport/handshaketext.h"
#include "net/transport/messagebodies.h"
#include "net/transport/messageframe.h"
#include "net/transport/transportlistener.h"
#include "net/transport/winsock.h"
#include "platform/clock.h"

namespace Flitwire {
namespace {

// A host answers a client's datagram request with a stream offer or a refusal; the client then
// connects, sends its password over the stream and waits for the verdict. The client's state runs
// from kJoining through kConnected to kJoined, and falls back to kIdle when an attempt fails. Host
// and Join prepare the sockets and shared fields before they set the state and resume the worker,
// which carries the handshake on through ServeJoin and the message handlers. The attempt's
// deadline moves forward when an offer arrives and again when the stream is up.
constexpr int kConnectAttempts = 51;

// "a.b.c.d:port", numbers only.
std::optional<NetAddress> ReadAddressText(const char* text) {
  if (text == nullptr) return std::nullopt;
  const std::string whole(text);
  const std::size_t colon = whole.find(':');
  // At most 31 characters are left for the host and 7 for the port, so the digits given to stoul
  // below cannot overflow. A second colon lands in the port text and fails its digit check.
  if (colon == std::string::npos || colon > 31 || whole.size() - colon - 1 > 7) return std::nullopt;
  unsigned part[4] = {};
  unsigned port = 0;
  char end = 0;
  const std::string host = whole.substr(0, colon);
  // The trailing %c must find nothing: with text after the fourth number sscanf returns 5 instead
  // of 4, and the address is refused.
  if (std::sscanf(host.c_str(), "%3u.%3u.%3u.%3u%c", &part[0], &part[1], &part[2], &part[3], &end) != 4)
    return std::nullopt;
  const std::string portText = whole.substr(colon + 1);
  if (portText.empty() || portText.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  port = static_cast<unsigned>(std::stoul(portText));
  if (port == 0 || port > 65535) return std::nullopt;
  for (unsigned value : part)
    if (value > 255) return std::nullopt;
  // The first part goes into the top byte, so parts 1, 2, 3 and 4 give 0x01020304.
  return NetAddress{(part[0] << 24) | (part[1] << 16) | (part[2] << 8) | part[3], static_cast<std::uint16_t>(port)};
}

}  // namespace

// --- Hosting and joining ---

int Winsock::Host(int maxNodes) {
  if (Init() != 0) return 6;
  Rebase();
  std::uint16_t port = 0;
  const bool bound = datagram_.BindFromPort(record_.basePort, kPortTries, &port).Ok() &&
                     listen_.BindFromPort(static_cast<std::uint16_t>(record_.basePort + kListenPortOffset), kPortTries,
                                          &port)
                         .Ok();
  {
    std::lock_guard<std::mutex> hold(sessionInfoMutex_);
    session_.open = 1;
    // The published limit has to fit one byte, so 300 is shown as 255, while admission counts
    // against the unclamped value in maxNodes_.
    session_.maxNodes = static_cast<std::uint8_t>(std::clamp(maxNodes, 0, 255));
  }
  maxNodes_ = maxNodes;
  if (!bound || !listen_.Listen().Ok()) return 6;
  listening_ = true;
  SetState(kHosting);
  {
    // The node is added and its id stored under one hold of the lock, so no other holder finds the
    // host's node while the local id is still unset.
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    SetLocalNodeId(AddNode(NodeRecord::kHost, true));
  }
  // Resumed last, so that a worker parked at its gate wakes to bound sockets, the hosting state
  // and the host's own node.
  ResumeWorker();
  return 0;
}

int Winsock::Join(const char* address, const char* password, bool joinFlag) {
  joinFlag_ = joinFlag;
  if (Init() != 0) return 1;
  SetPassword(password);
  const std::optional<NetAddress> host = ReadAddressText(address);
  if (!host) return 1;
  Rebase();
  if (!datagram_.BindFromPort(record_.basePort, kPortTries, nullptr).Ok()) return 1;
  // Both fields must be set before the first send, which reads them. Later answers are also
  // checked against joinAddress_.
  joinRequest_ = FormatStreamRequest(joinFlag, record_.identity);
  joinAddress_ = *host;
  if (!SendJoinRequest()) return 1;
  joinDeadline_ = platform::MonotonicSeconds() + record_.joinTimeout;
  // The deadline is set and an earlier attempt's result cleared before the state becomes kJoining,
  // because ServeJoin acts on that state.
  SetJoinResult(0, "");
  SetState(kJoining);
  ResumeWorker();
  return 0;
}

// The stream request to the host, by datagram; asked again while no offer
// came.
bool Winsock::SendJoinRequest() {
  std::size_t sent = 0;
  // The next repeat is scheduled even if this send fails, so a failing socket is tried once per
  // interval and not on every worker pass.
  nextJoinRequest_ = platform::MonotonicSeconds() + kJoinRequestRepeat;
  return datagram_.SendTo(joinRequest_.data(), joinRequest_.size(), joinAddress_, &sent).Ok() &&
         sent == joinRequest_.size();
}

// Every worker pass while a join waits for the host: the request goes again
// now and then, since either datagram may be lost; the connect is served;
// and an attempt whose host has not answered in time ends, as timed out,
// instead of waiting for ever.
void Winsock::ServeJoin() {
  const int state = GetState();
  if (state != kJoining && state != kConnected) return;
  const double now = platform::MonotonicSeconds();
  // The deadline covers kConnected too, so a host that takes the stream but never answers the join
  // request cannot hold the attempt open.
  if (now > joinDeadline_) {
    EndJoin(kJoinTimedOut);
    return;
  }
  if (state == kJoining && !pending_ && now >= nextJoinRequest_) SendJoinRequest();
  ServePendingConnect();
}

// --- The handshake texts (worker) ---

bool Winsock::ParseHandshakeDatagram(std::span<const std::uint8_t> bytes, NetAddress source) {
  const std::optional<HandshakeText> text = ParseHandshake(bytes);
  // False means the bytes are no handshake text. A recognised text returns true even when the
  // state or the source causes it to be ignored.
  if (!text) return false;
  switch (text->kind) {
    case HandshakeText::Kind::kStreamRequest:
      if (GetState() == kHosting) AnswerStreamRequest(*text, source);
      break;
    case HandshakeText::Kind::kRefusal:
      // Believed only from the host this node asked.
      if (GetState() == kJoining && source == joinAddress_) TakeRefusal(*text);
      break;
    case HandshakeText::Kind::kStreamOffer:
      // Repeated requests can bring several offers; while one connect is pending the others are
      // ignored.
      if (GetState() == kJoining && source == joinAddress_ && text->offerRead && !pending_) StartConnect(*text, source);
      break;
    case HandshakeText::Kind::kOther: break;
  }
  return true;
}

void Winsock::AnswerStreamRequest(const HandshakeText& text, NetAddress source) {
  const std::uint16_t listenPort = listen_.LocalAddress().port;
  if (listenPort == 0) return;
  std::string answer;
  // A request without the flag skips the identity check and counts as joinFlag false, which
  // AdmissionCode allows in mode 2 alone.
  if (text.hasFlag && text.identity != record_.identity) {
    answer = FormatRefusal(2, record_.identity);
  } else {
    // The lock covers the node count read by AdmissionCode. An offer reserves no place, so
    // HandleJoinRequest checks admission again once the stream is up.
    std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
    const int code = AdmissionCode(text.hasFlag && text.joinFlag);
    answer = code != 0 ? FormatRefusal(code, record_.identity) : FormatStreamOffer(listenPort, source);
  }
  SendDatagramBytes(source, std::span(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()));
}

// The result is stored before the state turns idle: a caller that sees the
// attempt ended must find its answer.
void Winsock::TakeRefusal(const HandshakeText& text) {
  const int code = StoredRefusalCode(text.code);
  SetJoinResult(code, code == 2 ? text.reason : std::string());
  SetState(kIdle);
}

// The connect never blocks the worker: it is started here and finished (or
// given up after a time-out) by ServePendingConnect on later passes.
void Winsock::StartConnect(const HandshakeText& text, NetAddress source) {
  PendingConnect pending;
  pending.hostDatagram = source;
  // The offer supplies just the port; the address is the one the datagram came from.
  pending.hostStream = {source.ip, text.listenPort};
  pending.ownAddress = text.client;
  const double now = platform::MonotonicSeconds();
  pending.deadline = now + kConnectTimeout;
  joinDeadline_ = now + record_.joinTimeout;
  for (; pending.attempt < kConnectAttempts; ++pending.attempt) {
    if (!pending.socket.Open(platform::NetSocket::Kind::kStream).Ok()) break;
    // Attempt 0 starts its local port search at basePort + 50 and attempt 50, the last, at
    // basePort + 100. Another attempt follows only when Connect reports the address in use or
    // unavailable.
    const auto firstPort = static_cast<std::uint16_t>(record_.basePort + kListenPortOffset + pending.attempt);
    if (!pending.socket.BindFromPort(firstPort, kPortTries, nullptr).Ok()) break;
    const platform::SocketStatus status = pending.socket.Connect(pending.hostStream);
    if (status.Ok() || status.error == platform::SocketError::kInProgress) {
      // pending_ must be filled before CompleteConnect, which takes the socket and addresses out
      // of it.
      pending_ = std::move(pending);
      if (status.Ok()) CompleteConnect();
      return;
    }
    if (status.error != platform::SocketError::kAddressInUse &&
        status.error != platform::SocketError::kAddressUnavailable)
      break;
  }
  pending.socket.Close();
  EndJoin(kJoinClosed);
}

// A connect the host refuses ends the attempt. One still under way at its
// deadline (a host too busy to take it) is given up, and the next request
// brings a fresh offer.
void Winsock::ServePendingConnect() {
  if (!pending_) return;
  const platform::SocketStatus status = pending_->socket.ConnectResult(0);
  if (status.Ok()) {
    CompleteConnect();
  } else if (status.error != platform::SocketError::kInProgress) {
    EndJoin(kJoinClosed);
  } else if (platform::MonotonicSeconds() > pending_->deadline) {
    Log(2, "connect to the host timed out; asking again");
    // The state stays kJoining, so with pending_ empty ServeJoin may send a request again.
    // joinDeadline_ is not moved: with an offer at second 100 the connect is given up after 105,
    // but the attempt still ends joinTimeout seconds after 100 unless a new offer comes.
    pending_.reset();
  }
}

void Winsock::CompleteConnect() {
  // Emptied first, so that no return path below leaves a finished connect to be served again.
  PendingConnect pending = std::move(*pending_);
  pending_.reset();
  if (GetState() != kJoining) return;
  joinDeadline_ = platform::MonotonicSeconds() + record_.joinTimeout;
  SetState(kConnected);
  StreamConnection* connection = connectionPool_.Take();
  // The stream address is settled before the messages below, which use it as their target. Port 0
  // means the socket gave no usable peer address, and the offered one stands in.
  connection->streamAddress = pending.socket.PeerAddress();
  if (connection->streamAddress.port == 0) connection->streamAddress = pending.hostStream;
  connection->socket = std::move(pending.socket);
  connection->datagramAddress = pending.hostDatagram;
  {
    TimedLockHold hold(localRecordLock_);
    localRecord_.Reset();
  }
  // Both messages are targeted by address because the connection has no node yet. They wait in the
  // queue, and since the worker itself runs this method, the connection is registered before its
  // send pump reaches them.
  NetMessage* address = MakeMessage(kPeerAddress, EncodePeerAddress(pending.ownAddress), true, 2);
  address->targets.AddAddress(connection->streamAddress);
  PostMessage(address);
  std::string password;
  {
    std::lock_guard<std::mutex> hold(passwordMutex_);
    password = password_;
  }
  NetMessage* request = MakeMessage(kJoinRequest, EncodeJoinRequest(password, joinFlag_), true, 2);
  request->targets.AddAddress(connection->streamAddress);
  PostMessage(request);
  RegisterConnection(connection);
}

// Ends an attempt the host did not answer: the stream to it, if any, is
// closed, and the result is stored before the state turns idle, so that a
// caller who sees the attempt ended finds why.
void Winsock::EndJoin(int code) {
  pending_.reset();
  SetJoinResult(code, "");
  // In kJoining there is no registered stream and Leave would return at once, so the idle state is
  // set separately below.
  if (GetState() == kConnected) Leave();
  SetState(kIdle);
}

// --- Admission (host) ---

int Winsock::AdmissionCode(bool joinFlag) {
  const int mode = admission_;
  // Mode 0 admits nobody, mode 1 those with joinFlag set, and mode 2 both kinds.
  const bool allowed = joinFlag ? mode != 0 : mode == 2;
  if (!allowed) return 4;
  // The host's own node counts: with a limit of 4, the host and three others fill the session.
  if (static_cast<int>(nodes_.size()) >= maxNodes_) return 3;
  return 0;
}

bool Winsock::PasswordAccepted(const std::string& attempt) {
  // A configured check replaces the stored password entirely, and runs without the password lock
  // held.
  if (record_.passwordCheck) return record_.passwordCheck(attempt);
  std::lock_guard<std::mutex> hold(passwordMutex_);
  return password_.empty() || SameSecret(password_, std::string_view(attempt).substr(0, kPasswordLength));
}

bool Winsock::Banned(std::uint32_t ip) {
  // Bans are compared as text, so an entry matches only if it is written exactly as DottedIp
  // writes the address.
  const std::string dotted = platform::DottedIp(ip);
  std::lock_guard<std::mutex> hold(banMutex_);
  return std::find(bans_.begin(), bans_.end(), dotted) != bans_.end();
}

void Winsock::HandleJoinRequest(const NetMessage& message, StreamConnection* stream) {
  // A connection joins once.
  if (GetState() != kHosting || stream->node != nullptr) return;
  const std::optional<JoinRequestBody> request = DecodeJoinRequest(message.body);
  // The first failing check decides the code: a wrong password from a banned address is answered
  // with 5, not 6. An unreadable body gives 1.
  int code = request ? AdmissionCode(request->joinFlag) : 1;
  if (code == 0 && !PasswordAccepted(request->password)) code = 5;
  if (code == 0 && Banned(stream->streamAddress.ip)) code = 6;
  if (code != 0) {
    SendStreamFrame(stream, kJoinRefuse, EncodeU16Body(static_cast<unsigned>(code)));
    return;
  }
  // AddNode links the node to this stream, so a repeated request is ignored from here on. The node
  // records are posted before the accept because the client's HandleJoinAccept looks its own id up
  // in the list they build.
  const int id = AddNode(NodeRecord::kClient, false);
  SendNodeRecords(id, true);
  SendSessionDescription(id);
  NetMessage* accept = MakeMessage(kJoinAccept, EncodeU16Body(static_cast<unsigned>(id)), true, 1);
  accept->targets.AddNode(id);
  PostMessage(accept);
}

void Winsock::HandleJoinAccept(const NetMessage& message) {
  const std::optional<unsigned> id = DecodeU16Body(message.body);
  if (!id || GetState() != kConnected) return;
  SetLocalNodeId(static_cast<int>(*id));
  AdoptLocalNode(static_cast<int>(*id));
  listener_->OnJoinResult(true, HostAddressText().c_str());
  SetState(kJoined);
}

void Winsock::HandleJoinRefuse(const NetMessage& message) {
  const int state = GetState();
  if (state != kConnected && state != kJoined) return;
  // The address is read and the result stored before Leave, which clears the nodes and connections
  // and turns the state idle.
  const std::string host = HostAddressText();
  SetJoinResult(static_cast<int>(DecodeRefusalCode(message.body)), "");
  Leave();
  SetState(kIdle);
  listener_->OnJoinResult(false, host.c_str());
}

std::string Winsock::HostAddressText() {
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  for (const auto& node : nodes_)
    if (node->record.kind == NodeRecord::kHost && node->connection != nullptr)
      return platform::DottedIp(node->connection->streamAddress.ip);
  // Before the host's node record has arrived and been linked, the connection of the message being
  // handled gives the address.
  if (StreamConnection* connection = ConnectionOfPeer()) return platform::DottedIp(connection->streamAddress.ip);
  return "Unknown Node";
}

// --- Removing nodes and leaving ---

bool Winsock::RemoveNode(int id) {
  std::unique_lock<std::recursive_mutex> hold(sessionMutex_);
  NodeEntry* node = FindNode(id);
  if (node == nullptr) return false;
  // The frame is sent while the connection is still attached; below it is marked for dropping and
  // loses its node pointer, since the entry is about to be destroyed.
  if (node->connection != nullptr) SendStreamFrame(node->connection, kLeaving, {});
  const bool wasHost = node->record.kind == NodeRecord::kHost;
  if (StreamConnection* connection = node->connection) {
    Log(2, "removing connection because node is associated with removed server");
    connection->drop = true;
    connection->node = nullptr;
  }
  std::erase_if(nodes_, [&](const auto& entry) { return entry.get() == node; });
  Renumber();
  // Data waiting for the departed node must not reach the next node that
  // takes its id.
  EmptyChannelOf(id);
  const int state = GetState();
  if (state == kHosting) {
    const std::vector<std::uint8_t> body = EncodeNodeRemoved(id);
    // The walk uses a copy and checks each connection again, because a drop during a send changes
    // the list. The removed node's connection has no node any more and is passed over.
    const std::vector<StreamConnection*> walk = connections_;
    for (StreamConnection* connection : walk)
      if (IsRegistered(connection) && connection->node != nullptr) SendStreamFrame(connection, kNodeRemoved, body);
  }
  if (wasHost && state == kJoined) Leave();
  return true;
}

void Winsock::Leave() {
  const int state = GetState();
  if (state == kIdle || state == kJoining) return;
  SetState(kIdle);
  listening_ = false;
  ResumeWorker();
  std::lock_guard<std::recursive_mutex> hold(sessionMutex_);
  {
    // These frames are sent directly, since anything posted would be lost when the queues are
    // emptied next.
    const std::vector<StreamConnection*> walk = connections_;
    for (StreamConnection* connection : walk)
      if (connection->node != nullptr) SendStreamFrame(connection, kLeaving, {});
  }
  EmptyQueues();
  // The nodes go first, which clears the connections' pointers to them. The loop that follows
  // relies on each drop taking the front connection out of the list.
  ClearNodes();
  while (!connections_.empty()) DropConnection(connections_.front(), "Leaving Current Session");
  TimedLockHold local(localRecordLock_);
  localRecord_.Reset();
}

}  // namespace Flitwire
