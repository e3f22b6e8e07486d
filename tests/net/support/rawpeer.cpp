/*
 * Plays one end of the transport protocol over plain sockets, with nothing retransmitted or
 * hidden. As a client, Join trades handshake texts over the datagram socket and then opens the
 * stream; as a host, ListenForStream comes before AcceptStream, which fills the same stream
 * socket. Stream bytes gather in streamBytes_ until ReadFrame can cut a whole frame from them. The
 * receive and accept loops poll against a steady-clock deadline, pausing briefly when nothing is
 * ready.
 */
#include "net/support/rawpeer.h"

#include <chrono>
#include <thread>

#include "net/transport/handshaketext.h"
#include "net/transport/messagebodies.h"
#include "net/transport/messageframe.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::microseconds(static_cast<long>(seconds * 1e6));
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

RawPeer::RawPeer() {
  datagram_.Open(platform::NetSocket::Kind::kDatagram);
  // Port 0 lets the system pick a free port, which DatagramAddress then reports.
  datagram_.Bind({platform::kLoopbackIp, 0});
}

platform::SocketAddress RawPeer::DatagramAddress() const { return datagram_.LocalAddress(); }

void RawPeer::SendDatagram(platform::SocketAddress to, std::span<const std::uint8_t> bytes) {
  std::size_t sent = 0;
  datagram_.SendTo(bytes.data(), bytes.size(), to, &sent);
}

void RawPeer::SendText(platform::SocketAddress to, const std::string& text) {
  SendDatagram(to, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void RawPeer::SendDatagramFrame(platform::SocketAddress to, int type, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> frame;
  Flitwire::AppendFrame(frame, type, body);
  SendDatagram(to, frame);
}

std::optional<std::vector<std::uint8_t>> RawPeer::ReceiveDatagram(double seconds, platform::SocketAddress* from) {
  const Clock::time_point deadline = After(seconds);
  // Large enough for any UDP datagram, so none is cut short; it shrinks to the received size
  // before it is returned.
  std::vector<std::uint8_t> buffer(65536);
  // The deadline is tested before the first read, so a wait of 0 seconds returns empty even if a
  // datagram is queued.
  while (Clock::now() < deadline) {
    std::size_t received = 0;
    platform::SocketAddress source;
    if (datagram_.ReceiveFrom(buffer.data(), buffer.size(), &received, &source).Ok()) {
      buffer.resize(received);
      if (from != nullptr) *from = source;
      return buffer;
    }
    Pause();
  }
  return std::nullopt;
}

std::optional<RawFrame> RawPeer::ReceiveDatagramFrame(double seconds) {
  const Clock::time_point deadline = After(seconds);
  while (Clock::now() < deadline) {
    // Waits in slices of 0.05 s so that the outer deadline is looked at often; the call may
    // overrun it by about one slice.
    const std::optional<std::vector<std::uint8_t>> bytes = ReceiveDatagram(0.05);
    if (!bytes) continue;
    // The body is copied into its own vector because the datagram's bytes last just for this pass.
    if (const std::optional<Flitwire::Frame> frame = Flitwire::ReadFrame(*bytes))
      return RawFrame{frame->type, std::vector<std::uint8_t>(frame->body.begin(), frame->body.end())};
  }
  return std::nullopt;
}

int RawPeer::Join(platform::SocketAddress host, const std::string& identity, const std::string& password,
                  int receiveBuffer) {
  SendText(host, Flitwire::FormatStreamRequest(true, identity));
  // The first datagram to arrive is taken as the answer, so an unrelated one already queued makes
  // the join fail.
  const std::optional<std::vector<std::uint8_t>> answer = ReceiveDatagram(5.0);
  if (!answer) return -1;
  const std::optional<Flitwire::HandshakeText> offer = Flitwire::ParseHandshake(*answer);
  if (!offer || !offer->offerRead) return -1;
  stream_.Open(platform::NetSocket::Kind::kStream);
  // Set before connecting because TCP settles its window scaling during the connection handshake,
  // and the buffer size influences it.
  if (receiveBuffer > 0) stream_.SetReceiveBuffer(receiveBuffer);
  const platform::SocketStatus started = stream_.Connect({platform::kLoopbackIp, offer->listenPort});
  // A connect still in progress is no failure here; ConnectResult below waits for its outcome.
  if (!started.Ok() && started.error != platform::SocketError::kInProgress) return -1;
  if (!stream_.ConnectResult(5000).Ok()) return -1;
  // The datagram address goes out ahead of the join request, so the host has read it from the
  // stream by the time it reaches the request.
  SendFrame(Flitwire::kPeerAddress, Flitwire::EncodePeerAddress(DatagramAddress()));
  SendFrame(Flitwire::kJoinRequest, Flitwire::EncodeJoinRequest(password, true));
  const std::optional<RawFrame> accept = ReadFrameOfType(Flitwire::kJoinAccept, 5.0);
  if (!accept) return -1;
  return static_cast<int>(Flitwire::DecodeU16Body(accept->body).value_or(-1));
}

void RawPeer::SendFrame(int type, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> frame;
  Flitwire::AppendFrame(frame, type, body);
  std::size_t done = 0;
  const Clock::time_point deadline = After(5.0);
  // A send may take just part of the frame. If 600 of 1000 bytes go out, the next round starts at
  // byte 600 with 400 left. After five seconds the rest is abandoned without a report to the
  // caller.
  while (done < frame.size() && Clock::now() < deadline) {
    std::size_t sent = 0;
    stream_.Send(frame.data() + done, frame.size() - done, &sent);
    done += sent;
    if (done < frame.size()) Pause();
  }
}

void RawPeer::SendFrameInPieces(int type, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> frame;
  Flitwire::AppendFrame(frame, type, body);
  for (std::uint8_t byte : frame) {
    std::size_t sent = 0;
    stream_.Send(&byte, 1, &sent);
    // The gap gives the receiver a chance to read between bytes, so that it meets incomplete
    // headers and bodies.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::optional<RawFrame> RawPeer::ReadFrame(double seconds) {
  const Clock::time_point deadline = After(seconds);
  for (;;) {
    // Buffered bytes are examined before the deadline and the socket, so a frame left over from an
    // earlier read is returned even with no time remaining.
    if (const std::optional<Flitwire::FrameHeader> header = Flitwire::PeekFrameHeader(streamBytes_)) {
      const std::size_t total = header->bodyLength + Flitwire::kFrameHeaderSize;
      if (streamBytes_.size() >= total) {
        // The body starts after the two header bytes and is copied before the erase below moves
        // the buffer.
        RawFrame frame{header->type, std::vector<std::uint8_t>(streamBytes_.begin() + 2,
                                                               streamBytes_.begin() + static_cast<std::ptrdiff_t>(total))};
        // Removes just this frame. One read can bring in several frames or part of the next, and
        // those bytes must stay for later calls.
        streamBytes_.erase(streamBytes_.begin(), streamBytes_.begin() + static_cast<std::ptrdiff_t>(total));
        return frame;
      }
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::uint8_t piece[4096];
    std::size_t received = 0;
    const platform::SocketStatus status = stream_.Receive(piece, sizeof piece, &received);
    // A successful read of zero bytes is the stream's end, so waiting longer could not complete a
    // partial frame.
    if (status.Ok() && received == 0) return std::nullopt;  // closed
    if (status.Ok())
      streamBytes_.insert(streamBytes_.end(), piece, piece + received);
    else
      Pause();
  }
}

std::optional<RawFrame> RawPeer::ReadFrameOfType(int type, double seconds) {
  const Clock::time_point deadline = After(seconds);
  while (Clock::now() < deadline) {
    // Each read gets only the time still left, so a run of unwanted frames cannot stretch the
    // total wait.
    std::optional<RawFrame> frame = ReadFrame(std::chrono::duration<double>(deadline - Clock::now()).count());
    if (!frame) return std::nullopt;
    if (frame->type == type) return frame;
  }
  return std::nullopt;
}

std::uint16_t RawPeer::ListenForStream() {
  // The steps depend on one another and stop at the first failure. Binding to port 0 means the
  // real port is known only afterwards, from LocalAddress.
  if (!listen_.Open(platform::NetSocket::Kind::kStream).Ok() || !listen_.Bind({platform::kLoopbackIp, 0}).Ok() ||
      !listen_.Listen().Ok())
    return 0;
  return listen_.LocalAddress().port;
}

bool RawPeer::AcceptStream(double seconds) {
  const Clock::time_point deadline = After(seconds);
  while (Clock::now() < deadline) {
    // The accepted connection goes into stream_, so the frame calls then work as they do after
    // Join; the caller's address is not asked for.
    if (listen_.Accept(&stream_, nullptr).Ok()) return true;
    Pause();
  }
  return false;
}
