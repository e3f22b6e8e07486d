#pragma once
// A datagram path that loses, delays (latency with jitter), reorders and
// repeats datagrams, from a seeded generator, over the transport's own real
// socket. Held datagrams leave when the worker polls. Tests put it between
// a transport and its socket; a run names its faults in VELORA_NET_FAULTS.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "net/transport/datagramlink.h"
#include "net/transport/linkfaults.h"

namespace Flitwire {

class FaultyLink : public DatagramLink {
 public:
  explicit FaultyLink(std::uint32_t seed) : random_(seed) {}

  void SetFaults(const LinkFaults& faults);
  platform::SocketStatus Send(platform::NetSocket& socket, std::span<const std::uint8_t> bytes,
                              platform::SocketAddress to) override;
  void Poll(platform::NetSocket& socket) override;

  // The next this many sends fail as if the system had no buffer space.
  std::atomic<int> refuseNext{0};
  std::atomic<int> sent{0};
  std::atomic<int> lost{0};
  std::atomic<int> repeated{0};

 private:
  using Clock = std::chrono::steady_clock;
  struct Held {
    Clock::time_point due;
    platform::SocketAddress to;
    std::vector<std::uint8_t> bytes;
  };
  double Uniform();

  std::mutex mutex_;
  LinkFaults faults_;
  std::mt19937 random_;
  std::vector<Held> held_;
};

}  // namespace Flitwire
