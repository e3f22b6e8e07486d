#pragma once
// The plain-text datagrams by which a client asks the host for a stream:
//   "<<FWWsock>> TCPReq" + 'y'/'n' + identity        client to host
//   "<<FWWsock>> TCPInfo <port> <a.b.c.d>:<port>"    host's offer
//   "<<FWWsock>> TCPDeny<code>[ (<host identity>)]"  host's refusal
// No terminating zero travels.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/socketaddress.h"

namespace Flitwire {

inline constexpr std::string_view kHandshakePrefix = "<<FWWsock>> ";
inline constexpr std::size_t kMaxHandshakeText = 79;

std::string FormatStreamRequest(bool joinFlag, std::string_view identity);
std::string FormatStreamOffer(std::uint16_t listenPort, platform::SocketAddress client);
// Code 2 carries the host's identity in parentheses.
std::string FormatRefusal(int code, std::string_view hostIdentity);

struct HandshakeText {
  enum class Kind { kStreamRequest, kStreamOffer, kRefusal, kOther };
  Kind kind = Kind::kOther;
  // Stream request: whether a flag character followed "TCPReq", the flag,
  // and the identity after it.
  bool hasFlag = false;
  bool joinFlag = false;
  std::string identity;
  // Stream offer (valid only when offerRead).
  bool offerRead = false;
  std::uint16_t listenPort = 0;
  platform::SocketAddress client;
  // Refusal.
  int code = 0;
  std::string reason;
};

// Null when the datagram is not a handshake text (not longer than the
// prefix, or not starting with it). The text after the prefix is cut to 79
// characters before it is read.
std::optional<HandshakeText> ParseHandshake(std::span<const std::uint8_t> datagram);

// A refusal's code as the client stores it: 2 to 5 as sent, anything else 1.
int StoredRefusalCode(int code);

}  // namespace Flitwire
