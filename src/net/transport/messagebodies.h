#pragma once
// The bodies of the transport's own message types. Every reader checks the
// body's length first and gives null (or the documented fallback) for a body
// of the wrong size.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/socketaddress.h"

namespace Flitwire {

inline constexpr std::size_t kPasswordLength = 16;

// JoinRequest: the password (16 bytes, zero-padded) and the join flag.
struct JoinRequestBody {
  std::string password;  // at most 16 characters
  bool joinFlag = false;
};
std::vector<std::uint8_t> EncodeJoinRequest(std::string_view password, bool joinFlag);
std::optional<JoinRequestBody> DecodeJoinRequest(std::span<const std::uint8_t> body);

// JoinAccept: the new node id; JoinRefuse: the refusal code.
std::vector<std::uint8_t> EncodeU16Body(unsigned value);
std::optional<unsigned> DecodeU16Body(std::span<const std::uint8_t> body);
// A refusal body that is missing or of another length reads as code 1.
unsigned DecodeRefusalCode(std::span<const std::uint8_t> body);

// PeerAddress: family 2, port (little-endian), IPv4 address, 8 zero bytes.
inline constexpr std::size_t kPeerAddressSize = 16;
std::vector<std::uint8_t> EncodePeerAddress(platform::SocketAddress address);
std::optional<platform::SocketAddress> DecodePeerAddress(std::span<const std::uint8_t> body);

// NodeRemoved: a 32-bit signed node id.
std::vector<std::uint8_t> EncodeNodeRemoved(int id);
std::optional<int> DecodeNodeRemoved(std::span<const std::uint8_t> body);

// Ping and Pong: the sender's clock as a 32-bit float.
std::vector<std::uint8_t> EncodePing(float seconds);
// -1 when the body is not 4 bytes.
float DecodePing(std::span<const std::uint8_t> body);

// TimeRequest: a 32-bit sequence number.
std::vector<std::uint8_t> EncodeTimeRequest(std::uint32_t sequence);
std::optional<std::uint32_t> DecodeTimeRequest(std::span<const std::uint8_t> body);

// TimeReply: sequence, the responder's time (64-bit float), n, n bytes.
inline constexpr std::size_t kMaxTimeReplySize = 268;
struct TimeReplyBody {
  std::uint32_t sequence = 0;
  double time = -1e38;
  std::vector<std::uint8_t> data;
};
std::vector<std::uint8_t> EncodeTimeReply(std::uint32_t sequence, double time, std::span<const std::uint8_t> data);
// Null when shorter than its count announces or longer than 268 bytes.
std::optional<TimeReplyBody> DecodeTimeReply(std::span<const std::uint8_t> body);

}  // namespace Flitwire
