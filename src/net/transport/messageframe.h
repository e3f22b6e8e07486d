#pragma once
// The framing of one transport message: a 2-byte header, (type << 12) + body
// length, then the body. A datagram holds exactly one message; on a stream
// messages follow each other.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Flitwire {

enum MessageType : int {
  kJoinRequest = 1,
  kJoinAccept = 2,
  kJoinRefuse = 3,
  kPeerAddress = 4,
  kLeaving = 5,
  kNodeInfo = 6,
  kNodeRemoved = 7,
  kSessionDescription = 8,
  kPing = 9,
  kPong = 10,
  kTimeRequest = 11,
  kTimeReply = 12,
  kUserData = 13,
  kUserBundle = 14,
};

inline constexpr std::size_t kFrameHeaderSize = 2;
inline constexpr std::size_t kMaxBodySize = 1536;
inline constexpr std::size_t kMaxFrameSize = kFrameHeaderSize + kMaxBodySize;

struct FrameHeader {
  int type = 0;
  std::size_t bodyLength = 0;
};

std::uint16_t EncodeFrameHeader(int type, std::size_t bodyLength);
// Type from bits 12-15, length from bits 0-10; null with fewer than 2 bytes.
std::optional<FrameHeader> PeekFrameHeader(std::span<const std::uint8_t> bytes);
// Appends header and body.
void AppendFrame(std::vector<std::uint8_t>& out, int type, std::span<const std::uint8_t> body);

struct Frame {
  int type = 0;
  std::span<const std::uint8_t> body;
};
// A whole message that fills the bytes exactly (a datagram, or a stream
// message taken out by its header's length); null when the size is not the
// header's length + 2 or exceeds 1538 bytes.
std::optional<Frame> ReadFrame(std::span<const std::uint8_t> bytes);

}  // namespace Flitwire
