#pragma once
// What the session's frame steps ask of the link statistics, of the remote
// cars' stored samples and of the host's bandwidth allocator. Each lives in
// its own files and implements one of these; NetCommData points at each
// (null until they exist), and every caller checks for null, so the frame
// steps also run without them.
#include <cstdint>

class NetComm;
struct VehicleMessage;

// The link statistics.
class NetLinkSteps {
 public:
  virtual ~NetLinkSteps() = default;
  // Everything measured so far forgotten (session start, track change).
  virtual void Reset() = 0;
  // Once a frame of a session.
  virtual void Step(float frameTime) = 0;
  // Seconds since the slot's last location record.
  virtual float SlotAge(std::int32_t slot) const = 0;
  virtual void ResetSlotAge(std::int32_t slot) = 0;
};

// The remote cars' newest received states.
class NetRemoteSamples {
 public:
  virtual ~NetRemoteSamples() = default;
  // The stored samples of all 105 slots emptied.
  virtual void ResetAllSamples() = 0;
};

// The host's relay of this machine's records to its clients.
class NetRelay {
 public:
  virtual ~NetRelay() = default;
  // The per-client alternation seeded anew (at each session start).
  virtual void SeedAlternation(NetComm& net) = 0;
  // A record to relay this frame.
  virtual void Submit(const VehicleMessage& record) = 0;
  // After the frame's submits: each client gets its share.
  virtual void ServeClients() = 0;
};

struct NetSessionParts {
  NetLinkSteps* link = nullptr;
  NetRemoteSamples* remote = nullptr;
  NetRelay* relay = nullptr;
};
