// The threads of a file exchange: the host's listener and one sender per
// connection, and the client's receiver.
#include <chrono>
#include <cstdio>

#include "foundation/base/trace.h"
#include "net/filetransfer/connectwithtimeout.h"
#include "net/filetransfer/filetransfer.h"
#include "platform/netsocket.h"

namespace {

using platform::NetSocket;
using platform::SocketAddress;
using platform::SocketError;

// Every wait is cut into slices this long, so a stop request is seen soon.
constexpr int kSliceMilliseconds = 20;
// The longest a peer may stay silent.
constexpr int kReceiveTimeoutMilliseconds = 1000;
// Pauses after each block: they bound the rate of one transfer, leaving
// bandwidth to the session's own traffic.
constexpr auto kSendPause = std::chrono::milliseconds(3);
constexpr auto kReceivePause = std::chrono::milliseconds(2);

// Waits until the socket can be read (true), or the stop flag is raised or
// the time-out passes (false).
bool WaitToRead(const NetSocket& socket, const std::atomic<bool>& stop) {
  for (int waited = 0; waited < kReceiveTimeoutMilliseconds; waited += kSliceMilliseconds) {
    if (stop.load()) return false;
    if (socket.WaitReadable(kSliceMilliseconds)) return true;
  }
  return false;
}

// Sends all bytes; false on an error, a stop or a peer that takes nothing
// for the time-out.
bool SendAll(NetSocket& socket, const std::uint8_t* data, std::size_t length, const std::atomic<bool>& stop) {
  int stalled = 0;
  while (length > 0) {
    if (stop.load()) return false;
    std::size_t sent = 0;
    const platform::SocketStatus status = socket.Send(data, length, &sent);
    if (!status.Ok() && status.error != SocketError::kWouldBlock && status.error != SocketError::kInterrupted)
      return false;
    data += sent;
    length -= sent;
    if (length == 0) break;
    if (sent > 0) {
      stalled = 0;
    } else if ((stalled += kSliceMilliseconds) > kReceiveTimeoutMilliseconds) {
      return false;
    }
    socket.WaitWritable(kSliceMilliseconds);
  }
  return true;
}

// Reads exactly `length` bytes; false when the peer ends, fails or stalls
// first.
bool ReceiveExactly(NetSocket& socket, std::uint8_t* data, std::size_t length, const std::atomic<bool>& stop) {
  while (length > 0) {
    if (!WaitToRead(socket, stop)) return false;
    std::size_t received = 0;
    const platform::SocketStatus status = socket.Receive(data, length, &received);
    if (status.error == SocketError::kWouldBlock || status.error == SocketError::kInterrupted) continue;
    if (!status.Ok() || received == 0) return false;
    data += received;
    length -= received;
  }
  return true;
}

}  // namespace

void FileTransfer::ListenLoop(NetSocket& listener) {
  while (!listenerStop_.load()) {
    // Senders that ended by themselves are joined here.
    {
      std::lock_guard lock(sendersMutex_);
      senders_.remove_if([](const std::unique_ptr<Sender>& sender) {
        if (!sender->done.load()) return false;
        sender->thread.join();
        return true;
      });
    }
    if (!listener.WaitReadable(kSliceMilliseconds)) continue;
    NetSocket connection;
    SocketAddress peer;
    if (!listener.Accept(&connection, &peer).Ok()) continue;
    TRACE(1, "FILE_TRANSFER: Connected to client: %s", platform::DottedIp(peer.ip).c_str());
    std::lock_guard lock(sendersMutex_);
    auto sender = std::make_unique<Sender>();
    Sender& self = *sender;
    self.thread = std::thread([this, &self, peer, socket = std::move(connection)]() mutable {
      ServeConnection(std::move(socket), peer, self);
      self.done = true;
    });
    senders_.push_back(std::move(sender));
  }
}

void FileTransfer::ServeConnection(NetSocket socket, SocketAddress peer, Sender& self) {
  std::uint8_t idBytes[4] = {};
  if (!ReceiveExactly(socket, idBytes, sizeof idBytes, self.stop)) {
    socket.ResetAndClose();
    return;
  }
  const std::int32_t node = static_cast<std::int32_t>(static_cast<std::uint32_t>(idBytes[0]) |
                                                      (static_cast<std::uint32_t>(idBytes[1]) << 8) |
                                                      (static_cast<std::uint32_t>(idBytes[2]) << 16) |
                                                      (static_cast<std::uint32_t>(idBytes[3]) << 24));
  std::FILE* file = nullptr;
  std::string name;
  if (node >= 0 && node < kMaxNodes) {
    std::lock_guard lock(outgoingMutex_);
    Outgoing& out = outgoing_[node];
    if (out.file != nullptr && !out.claimed && out.address != 0 && out.address == peer.ip) {
      out.claimed = true;
      file = out.file;
      name = out.name;
    }
  }
  if (file == nullptr) {
    TRACE(1, "FILE_TRANSFER: ERROR Refused a connection from %s for node %d", platform::DottedIp(peer.ip).c_str(),
          node);
    socket.ResetAndClose();
    return;
  }
  // This thread alone reads the file now; Stop closes it only after joining
  // this thread, CloseTransfer only here.
  std::uint8_t block[kBlockSize];
  while (!self.stop.load()) {
    const std::size_t count = std::fread(block, 1, sizeof block, file);
    if (count == 0) {
      TRACE(1, "FILE_TRANSFER: Finished sending %s to client", name.c_str());
      socket.ShutdownAndClose();
      CloseTransfer(node);
      return;
    }
    if (!SendAll(socket, block, count, self.stop)) break;
    std::this_thread::sleep_for(kSendPause);
  }
  socket.ResetAndClose();
  if (!self.stop.load()) CloseTransfer(node);
}

void FileTransfer::ReceiveLoop() {
  const auto finish = [this](Outcome outcome) { outcome_ = outcome; };
  NetSocket socket;
  if (!socket.Open(NetSocket::Kind::kStream).Ok()) return finish(Outcome::kNoConnection);
  SocketAddress server{0, serverPort_};
  {
    unsigned parts[4] = {};
    int used = 0;
    if (std::sscanf(serverAddress_.c_str(), "%3u.%3u.%3u.%3u%n", &parts[0], &parts[1], &parts[2], &parts[3], &used) != 4 ||
        parts[0] > 255 || parts[1] > 255 || parts[2] > 255 || parts[3] > 255) {
      return finish(Outcome::kNoConnection);
    }
    server.ip = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
  }
  if (!NetCommUtil::ConnectWithTimeout(socket, server)) return finish(Outcome::kNoConnection);
  const std::uint32_t id = static_cast<std::uint32_t>(localNode_);
  const std::uint8_t idBytes[4] = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                   static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
  if (!SendAll(socket, idBytes, sizeof idBytes, receiverStop_)) return finish(Outcome::kFailed);
  std::uint8_t block[kBlockSize];
  while (WaitToRead(socket, receiverStop_)) {
    std::size_t received = 0;
    const platform::SocketStatus status = socket.Receive(block, sizeof block, &received);
    if (status.error == SocketError::kWouldBlock || status.error == SocketError::kInterrupted) continue;
    if (!status.Ok()) break;
    if (received == 0) return finish(Outcome::kComplete);
    // Never more than the header announced.
    if (bytesReceived_.load() + static_cast<std::int64_t>(received) > expectedSize_ ||
        std::fwrite(block, 1, received, downloadFile_) != received) {
      break;
    }
    bytesReceived_ += static_cast<std::int64_t>(received);
    std::this_thread::sleep_for(kReceivePause);
  }
  socket.ResetAndClose();
  finish(Outcome::kFailed);
}
