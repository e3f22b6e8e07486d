#pragma once
// The path every datagram of a session takes to the socket. The plain link
// sends at once; a test can put a link in between that loses, delays,
// reorders or repeats datagrams. Called only on the transport's worker
// thread.
#include <cstdint>
#include <span>

#include "platform/netsocket.h"

namespace Flitwire {

class DatagramLink {
 public:
  virtual ~DatagramLink() = default;
  virtual platform::SocketStatus Send(platform::NetSocket& socket, std::span<const std::uint8_t> bytes,
                                      platform::SocketAddress to) = 0;
  // Called on every worker pass: a link that holds datagrams back sends the
  // ones that are due.
  virtual void Poll(platform::NetSocket& socket) { (void)socket; }
};

}  // namespace Flitwire
