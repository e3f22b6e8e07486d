#pragma once
// What the transport is made from.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {
struct ManualClock;
}

namespace Flitwire {

class TransportListener;
class DatagramLink;

struct CreationRecord {
  static constexpr std::size_t kMaxIdentity = 23;  // with its terminating zero

  // Creation fails above 1.
  int version = 1;
  TransportListener* listener = nullptr;
  std::uint16_t basePort = 3397;
  std::uint16_t bundleLimit = 472;
  // The product and version a host requires of its clients (cut to 22
  // characters).
  std::string identity;
  // How long a join may wait for the host's next answer (its offer, the
  // stream, its acceptance or refusal) before it ends as timed out.
  double joinTimeout = 20.0;

  // Optional: the host's check of a joining client's password. Without one
  // the password given to Host is compared (first 16 characters, in constant
  // time; empty admits everybody).
  std::function<bool(std::string_view)> passwordCheck;
  // Optional: a hand-driven clock for the transport clock (tests).
  const platform::ManualClock* clock = nullptr;
  // Optional: the datagram path (tests); not owned, must outlive the
  // transport.
  DatagramLink* link = nullptr;
};

}  // namespace Flitwire
