#pragma once
// A client that speaks the transport's protocol by hand over its own real
// sockets on 127.0.0.1: the handshake texts, stream frames and datagrams
// byte for byte. Tests use it to see exactly what leaves a transport, to
// forge what a hostile peer would send, and to be a peer that stalls, reads
// nothing or resets its stream. Every wait is bounded.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/netsocket.h"

struct RawFrame {
  int type = 0;
  std::vector<std::uint8_t> body;
};

class RawPeer {
 public:
  // Opens its datagram socket on a free port.
  RawPeer();

  platform::SocketAddress DatagramAddress() const;
  void SendDatagram(platform::SocketAddress to, std::span<const std::uint8_t> bytes);
  void SendText(platform::SocketAddress to, const std::string& text);
  void SendDatagramFrame(platform::SocketAddress to, int type, std::span<const std::uint8_t> body);
  std::optional<std::vector<std::uint8_t>> ReceiveDatagram(double seconds, platform::SocketAddress* from = nullptr);
  // The next datagram that is a whole frame (texts and others skipped).
  std::optional<RawFrame> ReceiveDatagramFrame(double seconds);

  // The whole join: stream request, offer, connect, address and join
  // request, then frames up to the acceptance. The node id, or -1. A
  // receive buffer > 0 is set on the stream socket before it connects.
  int Join(platform::SocketAddress host, const std::string& identity, const std::string& password,
           int receiveBuffer = 0);
  void SendFrame(int type, std::span<const std::uint8_t> body);
  // The bytes one at a time, each its own send with a short pause.
  void SendFrameInPieces(int type, std::span<const std::uint8_t> body);
  std::optional<RawFrame> ReadFrame(double seconds);
  // Frames until one of the type arrives (others dropped).
  std::optional<RawFrame> ReadFrameOfType(int type, double seconds);
  void ResetStream() { stream_.ResetAndClose(); }
  void CloseStream() { stream_.Close(); }

  // As a host: a listening stream socket on a free port (its port, 0 when
  // none), then the next connection to it becomes this peer's stream.
  std::uint16_t ListenForStream();
  bool AcceptStream(double seconds);

 private:
  platform::NetSocket datagram_;
  platform::NetSocket listen_;
  platform::NetSocket stream_;
  std::vector<std::uint8_t> streamBytes_;
};
