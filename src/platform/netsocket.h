#pragma once
// One non-blocking IPv4 socket: a datagram socket, a stream connection or a
// listening stream socket. Every call returns at once; "would block" is
// reported, never waited for (except where a time-out is given). Owns its
// descriptor and closes it on destruction.
#include <cstddef>
#include <cstdint>

#include "platform/socketaddress.h"
#include "platform/socketerror.h"

namespace platform {

class NetSocket {
 public:
  enum class Kind { kDatagram, kStream };

  NetSocket() = default;
  ~NetSocket();
  NetSocket(NetSocket&& other) noexcept;
  NetSocket& operator=(NetSocket&& other) noexcept;
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  // A new non-blocking socket (closes any held before). Stream sockets may
  // rebind a port whose last connection is still winding down.
  SocketStatus Open(Kind kind);
  bool IsOpen() const { return fd_ >= 0; }

  SocketStatus Bind(SocketAddress address);
  // Binds to the first free port from firstPort on (any local address),
  // trying at most `tries` ports; gives up at once on "invalid". The port
  // taken goes to boundPort.
  SocketStatus BindFromPort(std::uint16_t firstPort, int tries, std::uint16_t* boundPort);
  SocketStatus Listen();
  // A pending connection, if any (kWouldBlock when none).
  SocketStatus Accept(NetSocket* accepted, SocketAddress* peer);
  // Starts a connection: kNone when made at once, kInProgress while pending.
  SocketStatus Connect(SocketAddress to);
  // For a pending connection: kInProgress while it waits (at most the given
  // milliseconds are waited), kNone once made, else the failure.
  SocketStatus ConnectResult(int waitMilliseconds);

  SocketStatus SendTo(const void* data, std::size_t length, SocketAddress to, std::size_t* sent);
  // One datagram. A datagram larger than the buffer is left waiting and
  // kMessageSize returned, with its size in `received`.
  SocketStatus ReceiveFrom(void* buffer, std::size_t capacity, std::size_t* received, SocketAddress* from);
  SocketStatus Send(const void* data, std::size_t length, std::size_t* sent);
  // 0 bytes with kNone: the peer closed the stream.
  SocketStatus Receive(void* buffer, std::size_t capacity, std::size_t* received);

  // True when something can be read (or accepted) now; never waits.
  bool Readable() const;
  // Wait at most the given milliseconds until something can be read (or the
  // peer closed), or until more can be sent; true when it can.
  bool WaitReadable(int waitMilliseconds) const;
  bool WaitWritable(int waitMilliseconds) const;
  SocketAddress LocalAddress() const;
  SocketAddress PeerAddress() const;

  SocketStatus SetBroadcast(bool on);
  SocketStatus SetNoDelay(bool on);
  SocketStatus SetKeepAlive(bool on);
  SocketStatus SetReceiveBuffer(int bytes);

  // Shuts down the sending side, reads away what is left and closes.
  void ShutdownAndClose();
  // Closes so that the peer sees a reset instead of an orderly end.
  void ResetAndClose();
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace platform
