#pragma once
// How the transport reports back to the network session: time requests are
// answered with the game clock and the session type, node records fill the
// session's node list. Everything else is not needed.
#include <atomic>
#include <cstdint>

#include "net/transport/transportlistener.h"

struct NetCommData;

class NetCommListener : public Flitwire::TransportListener {
 public:
  explicit NetCommListener(NetCommData& data) : data_(&data) {}
  void OnDetach() override { data_.store(nullptr); }
  // Called from the transport's worker thread: reads only the clock and
  // the session type.
  bool OnTimeRequest(int senderId, double* time, std::uint8_t* data, int* length) override;
  void OnNodeInfo(int index, int id, int kind, const std::uint8_t* data, int length) override;
  // The transport's own notes (dropped connections and why) go to the
  // trace at its most detailed level.
  void OnLog(const char* text, int level) override;

 private:
  // Cleared on the main thread while the worker may be answering.
  std::atomic<NetCommData*> data_;
};
