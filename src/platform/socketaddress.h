#pragma once
// An IPv4 address and port as the network layer passes them around: the
// address in host order (10.0.0.7 is 0x0A000007), the port as a number.
#include <cstdint>
#include <string>

namespace platform {

struct SocketAddress {
  std::uint32_t ip = 0;
  std::uint16_t port = 0;

  // Two addresses match when address and port are equal.
  bool operator==(const SocketAddress&) const = default;
};

inline constexpr std::uint32_t kLoopbackIp = 0x7F000001u;
inline constexpr std::uint32_t kBroadcastIp = 0xFFFFFFFFu;

// "a.b.c.d", the four bytes in decimal.
std::string DottedIp(std::uint32_t ip);

}  // namespace platform
