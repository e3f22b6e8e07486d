/*
 * Writes and reads the plain-text handshake datagrams. The Format functions put the shared prefix
 * and a keyword in front of their fields; ParseHandshake strips that prefix, picks the kind by
 * keyword and fills only the fields of that kind. The number and character readers share a
 * position that moves forward as text is consumed, so they must be called in the order of the
 * fields.
 */
#include "net/transport/handshaketext.h"

#include <cstdio>

namespace Flitwire {
namespace {

constexpr std::string_view kRequest = "TCPReq";
constexpr std::string_view kOffer = "TCPInfo";
constexpr std::string_view kRefusal = "TCPDeny";

// Reads a decimal number at `at` (no sign); false when there is no digit or
// it exceeds the limit.
bool ReadNumber(std::string_view text, std::size_t& at, std::uint32_t limit, std::uint32_t* value) {
  const std::size_t start = at;
  std::uint64_t number = 0;
  // Stopping after ten digits keeps the 64-bit sum from overflowing before the limit is checked.
  // Further digits stay unread, and the position has moved even when the number is then refused
  // for its size.
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 10) {
    number = number * 10 + static_cast<unsigned>(text[at] - '0');
    ++at;
  }
  if (at == start || number > limit) return false;
  *value = static_cast<std::uint32_t>(number);
  return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Stores nothing until the whole offer has been read, so a malformed one keeps offerRead false and
// the address fields at their defaults. Text after the last port is ignored.
void ReadOffer(std::string_view rest, HandshakeText& out) {
  std::size_t at = 0;
  std::uint32_t listenPort = 0, port = 0, part[4] = {};
  if (!Expect(rest, at, ' ') || !ReadNumber(rest, at, 65535, &listenPort) || !Expect(rest, at, ' ')) return;
  for (int i = 0; i < 4; ++i) {
    if (!ReadNumber(rest, at, 255, &part[i])) return;
    if (!Expect(rest, at, i < 3 ? '.' : ':')) return;
  }
  if (!ReadNumber(rest, at, 65535, &port)) return;
  out.offerRead = true;
  out.listenPort = static_cast<std::uint16_t>(listenPort);
  out.client = {(part[0] << 24) | (part[1] << 16) | (part[2] << 8) | part[3], static_cast<std::uint16_t>(port)};
}

}  // namespace

std::string FormatStreamRequest(bool joinFlag, std::string_view identity) {
  std::string text;
  text.reserve(kHandshakePrefix.size() + kRequest.size() + 1 + identity.size());
  text.append(kHandshakePrefix).append(kRequest).push_back(joinFlag ? 'y' : 'n');
  text.append(identity);
  return text;
}

std::string FormatStreamOffer(std::uint16_t listenPort, platform::SocketAddress client) {
  // The longest offer takes 47 characters: 12 of prefix, 7 of keyword, two ports of 5, an address
  // of 15 and 3 separators.
  char text[96];
  const std::uint32_t ip = client.ip;
  std::snprintf(text, sizeof text, "%.*s%.*s %u %u.%u.%u.%u:%u", static_cast<int>(kHandshakePrefix.size()),
                kHandshakePrefix.data(), static_cast<int>(kOffer.size()), kOffer.data(), static_cast<unsigned>(listenPort),
                ip >> 24, (ip >> 16) & 255u, (ip >> 8) & 255u, ip & 255u, static_cast<unsigned>(client.port));
  return text;
}

std::string FormatRefusal(int code, std::string_view hostIdentity) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*s%.*s%d", static_cast<int>(kHandshakePrefix.size()), kHandshakePrefix.data(),
                static_cast<int>(kRefusal.size()), kRefusal.data(), code);
  std::string out = text;
  if (code == 2) out.append(" (").append(hostIdentity).append(")");
  return out;
}

std::optional<HandshakeText> ParseHandshake(std::span<const std::uint8_t> datagram) {
  const std::string_view whole(reinterpret_cast<const char*>(datagram.data()), datagram.size());
  if (whole.size() <= kHandshakePrefix.size() || !whole.starts_with(kHandshakePrefix)) return std::nullopt;
  std::string_view text = whole.substr(kHandshakePrefix.size(), kMaxHandshakeText);
  HandshakeText out;
  if (text.starts_with(kRequest)) {
    out.kind = HandshakeText::Kind::kStreamRequest;
    text.remove_prefix(kRequest.size());
    // "TCPReqyAB" gives the flag true and the identity "AB"; a bare "TCPReq" leaves hasFlag false.
    if (!text.empty()) {
      out.hasFlag = true;
      out.joinFlag = text[0] == 'y';
      out.identity = text.substr(1);
    }
  } else if (text.starts_with(kOffer)) {
    out.kind = HandshakeText::Kind::kStreamOffer;
    ReadOffer(text.substr(kOffer.size()), out);
  } else if (text.starts_with(kRefusal)) {
    out.kind = HandshakeText::Kind::kRefusal;
    text.remove_prefix(kRefusal.size());
    std::size_t at = 0;
    std::uint32_t code = 0;
    // "TCPDeny2 (X)" gives code 2 and the reason "(X)". Without a readable number the code falls
    // back to 1.
    out.code = ReadNumber(text, at, 65535, &code) ? static_cast<int>(code) : 1;
    while (at < text.size() && text[at] == ' ') ++at;
    out.reason = text.substr(at);
  }
  // A text with the prefix but no known keyword is still returned, with its kind left at kOther.
  return out;
}

int StoredRefusalCode(int code) { return code >= 2 && code <= 5 ? code : 1; }

}  // namespace Flitwire
