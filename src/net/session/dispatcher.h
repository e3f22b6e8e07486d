#pragma once
// NetDispatcher: the session protocol's receive step and its state (the
// first-message check, kicks, the consistency check). The form here is the
// seam the session object calls; the protocol code fills it.
#include <array>
#include <cstdint>

struct NetCommData;

class NetDispatcher {
 public:
  explicit NetDispatcher(NetCommData& data) : data_(data) {}
  // Takes every record the transport received into the receive queue.
  void ReceiveStep() {}
  // Session set-up: host (true) or client.
  void ResetForSession(bool /*host*/) {}
  // Removes a node with the reason shown to it.
  void KickNode(std::int32_t /*node*/, const char* /*reason*/) {}
  // Host: draws new key bytes and builds the content checksum list.
  void PrepareConsistency() {}
  // Client: sends its consistency report again.
  void ResendConsistency() {}
  // Check values of the consistency check with the given key bytes: item 1
  // the program, 2 the track geometry, 4 the terrain, 5 the track database.
  std::uint32_t CheckValue(std::int32_t /*item*/, std::array<std::uint8_t, 2> /*key*/) { return 0; }

 private:
  [[maybe_unused]] NetCommData& data_;
};
