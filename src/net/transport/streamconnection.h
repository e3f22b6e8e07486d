#pragma once
// One stream connection to a peer, with its two rings.
#include <atomic>

#include "net/transport/bytering.h"
#include "net/transport/targetlist.h"
#include "platform/netsocket.h"

namespace Flitwire {

struct NodeEntry;

struct StreamConnection {
  // Learned from the peer's address message or from the handshake.
  NetAddress datagramAddress;
  // The socket's peer.
  NetAddress streamAddress;
  platform::NetSocket socket;
  NodeEntry* node = nullptr;
  // Close at the next upkeep; set from either thread.
  std::atomic<bool> drop{false};
  // The last flush of the outgoing ring failed with an error.
  bool flushFailed = false;
  float lastActivity = 0.0f;
  float lastKeepAlive = 0.0f;
  ByteRing incoming;
  ByteRing outgoing;

  // A sender matches when it matches either address.
  bool Matches(NetAddress address) const { return datagramAddress == address || streamAddress == address; }

  void Reset() {
    datagramAddress = {};
    streamAddress = {};
    socket.Close();
    node = nullptr;
    drop = false;
    flushFailed = false;
    lastActivity = lastKeepAlive = 0.0f;
    incoming.Clear();
    outgoing.Clear();
  }
};

}  // namespace Flitwire
