#pragma once
// A host and its clients, each a real transport with its own worker on
// 127.0.0.1, for the session tests; and the bounded wait they all use.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/support/recordinglistener.h"
#include "net/transport/creationrecord.h"
#include "net/transport/interface.h"
#include "net/transport/winsock.h"
#include "net/transport/noderecord.h"
#include "platform/socketaddress.h"

inline constexpr const char* kTestIdentity = "Velora Circuit 1.700";

// Polls the condition until it holds or the seconds have passed (real time).
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 5.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long>(seconds * 1e6));
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A base port of this test process's own, so that programs run side by side
// rarely meet; the transport's port search handles the rest.
std::uint16_t TestBasePort();

struct Endpoint {
  RecordingListener listener;
  Flitwire::Interface* transport = nullptr;

  ~Endpoint() { Flitwire::Interface::Destroy(transport); }
  Flitwire::Winsock& Raw() { return transport->Transport(); }
};

struct EndpointOptions {
  std::string identity = kTestIdentity;
  Flitwire::DatagramLink* link = nullptr;
  const platform::ManualClock* clock = nullptr;
  double joinTimeout = Flitwire::CreationRecord().joinTimeout;
};

std::unique_ptr<Endpoint> MakeEndpoint(const EndpointOptions& options = {});

class TransportSession {
 public:
  // Hosts with the given maximum node count and password, admission open (2).
  explicit TransportSession(int maxNodes = 16, const std::string& password = "", const EndpointOptions& hostOptions = {});

  platform::SocketAddress HostAddress();
  std::string HostAddressText();
  // Starts a join; the endpoint is kept by the session.
  Endpoint& StartJoin(const std::string& password = "", const EndpointOptions& options = {});
  // Joins and waits until Joined; false when it did not happen in time.
  bool Join(int count, const EndpointOptions& options = {});
  // Every node's list as (id, kind, data) in order, as text for comparison.
  static std::string NodeListText(Endpoint& endpoint);
  bool AllListsMatch(std::size_t expectedNodes);

  std::unique_ptr<Endpoint> host;
  std::vector<std::unique_ptr<Endpoint>> clients;
};
