#pragma once
// A datagram path for tests that loses, delays (latency with jitter),
// reorders and repeats datagrams, from a seeded generator, over the
// transport's own real socket. Held datagrams leave when the worker polls.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "net/transport/datagramlink.h"

struct LinkFaults {
  double loss = 0.0;       // share of datagrams dropped
  double latencyMs = 0.0;  // mean delay
  double jitterMs = 0.0;   // delay spread either side of the mean
  double reorder = 0.0;    // share held back by one more latency
  double duplicate = 0.0;  // share sent twice
};

class FaultyLink : public Flitwire::DatagramLink {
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
