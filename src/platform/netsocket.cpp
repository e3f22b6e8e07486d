/*
 * Wraps one IPv4 socket descriptor for datagrams or streams and reports each failure as a
 * SocketStatus made from errno. Open comes first; then a socket is bound, and a stream either
 * listens and accepts or connects. Sockets are created non-blocking, so calls return at once with
 * a status, and waiting happens only in the poll-based methods that take a time in milliseconds.
 * The object owns its descriptor: -1 means closed, moving transfers it, and the destructor closes
 * it.
 */
#include "platform/netsocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

// SocketAddress holds ip and port in host byte order; they are swapped to network order here and
// back in FromSockaddr.
sockaddr_in ToSockaddr(SocketAddress address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_port = htons(address.port);
  out.sin_addr.s_addr = htonl(address.ip);
  return out;
}

SocketAddress FromSockaddr(const sockaddr_in& in) { return {ntohl(in.sin_addr.s_addr), ntohs(in.sin_port)}; }

SocketStatus LastError() { return SocketStatusFromErrno(errno); }

SocketStatus Option(int fd, int level, int name, int value) {
  if (setsockopt(fd, level, name, &value, sizeof value) != 0) return LastError();
  return {};
}

}  // namespace

std::string DottedIp(std::uint32_t ip) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (ip >> 24) & 255u, (ip >> 16) & 255u, (ip >> 8) & 255u, ip & 255u);
  return text;
}

NetSocket::~NetSocket() { Close(); }

NetSocket::NetSocket(NetSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

NetSocket& NetSocket::operator=(NetSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

SocketStatus NetSocket::Open(Kind kind) {
  Close();
  const int type = (kind == Kind::kDatagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
  fd_ = socket(AF_INET, type, 0);
  if (fd_ < 0) return LastError();
  // Lets a server bind its port again while old connections on it are still in TIME_WAIT.
  if (kind == Kind::kStream) return Option(fd_, SOL_SOCKET, SO_REUSEADDR, 1);
  return {};
}

SocketStatus NetSocket::Bind(SocketAddress address) {
  const sockaddr_in in = ToSockaddr(address);
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&in), sizeof in) != 0) return LastError();
  return {};
}

SocketStatus NetSocket::BindFromPort(std::uint16_t firstPort, int tries, std::uint16_t* boundPort) {
  // The result when no port is tried at all, as with tries of zero.
  SocketStatus status{SocketError::kAddressInUse, EADDRINUSE};
  for (int i = 0; i < tries; ++i) {
    const int port = firstPort + i;
    // From 65534 with five tries, only 65534 and 65535 are attempted.
    if (port > 65535) break;
    status = Bind({0, static_cast<std::uint16_t>(port)});
    if (status.Ok()) {
      if (boundPort != nullptr) *boundPort = static_cast<std::uint16_t>(port);
      return status;
    }
    // Other errors move on to the next port, but an invalid call would fail the same way on each.
    if (status.error == SocketError::kInvalid) break;
  }
  return status;
}

SocketStatus NetSocket::Listen() {
  if (listen(fd_, SOMAXCONN) != 0) return LastError();
  return {};
}

SocketStatus NetSocket::Accept(NetSocket* accepted, SocketAddress* peer) {
  sockaddr_in in{};
  socklen_t length = sizeof in;
  // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is set
  // again here.
  const int fd = accept4(fd_, reinterpret_cast<sockaddr*>(&in), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return LastError();
  // Done only after success, so a failed accept leaves the caller's socket as it was.
  accepted->Close();
  accepted->fd_ = fd;
  if (peer != nullptr) *peer = FromSockaddr(in);
  return {};
}

SocketStatus NetSocket::Connect(SocketAddress to) {
  const sockaddr_in in = ToSockaddr(to);
  // A non-blocking stream connect normally reports that it is in progress; ConnectResult then
  // gives the outcome.
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0) return {};
  return LastError();
}

SocketStatus NetSocket::ConnectResult(int waitMilliseconds) {
  pollfd entry{fd_, POLLOUT, 0};
  const int ready = poll(&entry, 1, waitMilliseconds);
  if (ready < 0) return LastError();
  if (ready == 0) return {SocketError::kInProgress, EINPROGRESS};
  int error = 0;
  socklen_t length = sizeof error;
  // A socket also becomes writable when its connection fails, so the real outcome is read from
  // SO_ERROR, where zero means connected.
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return LastError();
  return SocketStatusFromErrno(error);
}

SocketStatus NetSocket::SendTo(const void* data, std::size_t length, SocketAddress to, std::size_t* sent) {
  const sockaddr_in in = ToSockaddr(to);
  // MSG_NOSIGNAL turns a write to a closed stream into an EPIPE error instead of a SIGPIPE that
  // would end the process.
  const ssize_t result = sendto(fd_, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&in), sizeof in);
  *sent = result > 0 ? static_cast<std::size_t>(result) : 0;
  if (result < 0) return LastError();
  return {};
}

SocketStatus NetSocket::ReceiveFrom(void* buffer, std::size_t capacity, std::size_t* received, SocketAddress* from) {
  sockaddr_in in{};
  socklen_t length = sizeof in;
  // Peek first with the true size, so that a datagram too large for the
  // buffer stays queued for a larger one.
  const ssize_t size = recvfrom(fd_, buffer, capacity, MSG_PEEK | MSG_TRUNC, reinterpret_cast<sockaddr*>(&in), &length);
  *received = 0;
  if (size < 0) return LastError();
  if (static_cast<std::size_t>(size) > capacity) {
    *received = static_cast<std::size_t>(size);
    return {SocketError::kMessageSize, EMSGSIZE};
  }
  // The peek overwrote length with the size of the address it returned, so it is reset for the
  // second call.
  length = sizeof in;
  const ssize_t got = recvfrom(fd_, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&in), &length);
  if (got < 0) return LastError();
  *received = static_cast<std::size_t>(got);
  if (from != nullptr) *from = FromSockaddr(in);
  return {};
}

SocketStatus NetSocket::Send(const void* data, std::size_t length, std::size_t* sent) {
  const ssize_t result = send(fd_, data, length, MSG_NOSIGNAL);
  *sent = result > 0 ? static_cast<std::size_t>(result) : 0;
  if (result < 0) return LastError();
  return {};
}

SocketStatus NetSocket::Receive(void* buffer, std::size_t capacity, std::size_t* received) {
  // On a stream, success with zero bytes for a non-zero capacity means the peer has finished
  // sending.
  const ssize_t result = recv(fd_, buffer, capacity, 0);
  *received = result > 0 ? static_cast<std::size_t>(result) : 0;
  if (result < 0) return LastError();
  return {};
}

bool NetSocket::Readable() const {
  if (fd_ < 0) return false;
  pollfd entry{fd_, POLLIN, 0};
  // Errors and hang-ups count as readable, so that the caller's next read picks them up.
  return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}

bool NetSocket::WaitReadable(int waitMilliseconds) const {
  if (fd_ < 0) return false;
  pollfd entry{fd_, POLLIN, 0};
  return poll(&entry, 1, waitMilliseconds) > 0 && (entry.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}

bool NetSocket::WaitWritable(int waitMilliseconds) const {
  if (fd_ < 0) return false;
  pollfd entry{fd_, POLLOUT, 0};
  return poll(&entry, 1, waitMilliseconds) > 0 && (entry.revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
}

SocketAddress NetSocket::LocalAddress() const {
  sockaddr_in in{};
  socklen_t length = sizeof in;
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&in), &length) != 0) return {};
  return FromSockaddr(in);
}

SocketAddress NetSocket::PeerAddress() const {
  sockaddr_in in{};
  socklen_t length = sizeof in;
  if (fd_ < 0 || getpeername(fd_, reinterpret_cast<sockaddr*>(&in), &length) != 0) return {};
  return FromSockaddr(in);
}

SocketStatus NetSocket::SetBroadcast(bool on) { return Option(fd_, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0); }
SocketStatus NetSocket::SetNoDelay(bool on) { return Option(fd_, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0); }
SocketStatus NetSocket::SetKeepAlive(bool on) { return Option(fd_, SOL_SOCKET, SO_KEEPALIVE, on ? 1 : 0); }
SocketStatus NetSocket::SetReceiveBuffer(int bytes) { return Option(fd_, SOL_SOCKET, SO_RCVBUF, bytes); }

void NetSocket::ShutdownAndClose() {
  if (fd_ < 0) return;
  // Ends the sending side first, so queued data still goes out. What has already arrived is then
  // read off, because closing a TCP socket with unread data sends a reset that can cost the peer
  // the last bytes. The loop takes at most 64 reads of 512 bytes, 32768 in all, and stops early
  // once nothing is waiting.
  shutdown(fd_, SHUT_WR);
  // Bounded: a peer that keeps sending cannot hold the caller.
  char scratch[512];
  for (int i = 0; i < 64 && recv(fd_, scratch, sizeof scratch, 0) > 0; ++i) {
  }
  Close();
}

void NetSocket::ResetAndClose() {
  if (fd_ < 0) return;
  // Lingering for zero seconds makes close drop unsent data and reset a TCP connection instead of
  // ending it in order.
  linger immediate{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
  Close();
}

void NetSocket::Close() {
  if (fd_ >= 0) close(fd_);
  // Makes a second Close harmless and keeps a reused descriptor number from being closed by
  // mistake.
  fd_ = -1;
}

}  // namespace platform
