#pragma once
// Small datagram messages waiting for one destination node, to leave
// together in one datagram.
#include <cstdint>
#include <vector>

namespace Flitwire {

struct BundleChannel {
  static constexpr std::size_t kCapacity = 1024;
  static constexpr int kEmptyLimit = 500;

  BundleChannel() { buffer.reserve(kCapacity); }

  std::vector<std::uint8_t> buffer;
  int count = 0;
  // The first member's.
  int type = 0;
  bool stream = false;
  int mode = 0;
  int limit = kEmptyLimit;
  // The node it is bound to; -1 free.
  int node = -1;

  void Empty() {
    buffer.clear();
    count = 0;
    limit = kEmptyLimit;
  }
};

}  // namespace Flitwire
