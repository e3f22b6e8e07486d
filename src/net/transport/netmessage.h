#pragma once
// One queued message of the transport. Messages come from a pool; the body
// keeps its memory between uses.
#include <cstdint>
#include <vector>

#include "net/transport/targetlist.h"

namespace Flitwire {

struct NetMessage {
  int retries = 0;
  int type = 0;
  bool stream = false;
  // Carried into bundles, never acted on.
  int mode = 0;
  int limit = -1;
  // Set on receipt: the sending node's id, -1 when not a known node.
  int sender = -1;
  std::vector<std::uint8_t> body;
  TargetList targets;
  // Milliseconds left while the message waits for a retry.
  int delayMs = 0;

  void Reset() {
    retries = type = mode = delayMs = 0;
    stream = false;
    limit = -1;
    sender = -1;
    body.clear();
    targets.Clear();
  }
};

}  // namespace Flitwire
