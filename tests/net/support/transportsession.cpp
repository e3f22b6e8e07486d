/*
 * Creates transports on loopback, hosts on one, joins others to it and compares their node lists.
 * StartJoin merely begins a join, while Join also polls until the new clients are in.
 */
#include "net/support/transportsession.h"

#include "net/transport/sessionrecord.h"
#include "net/transport/winsock.h"
#include "testports.h"

std::uint16_t TestBasePort() { return static_cast<std::uint16_t>(TestPortBase()); }

std::unique_ptr<Endpoint> MakeEndpoint(const EndpointOptions& options) {
  auto endpoint = std::make_unique<Endpoint>();
  Flitwire::CreationRecord record;
  // The listener sits in the heap-allocated Endpoint, so its address survives moves of the
  // unique_ptr, and ~Endpoint destroys the transport before the listener goes.
  record.listener = &endpoint->listener;
  record.basePort = TestBasePort();
  record.identity = options.identity;
  record.link = options.link;
  record.clock = options.clock;
  record.joinTimeout = options.joinTimeout;
  endpoint->transport = Flitwire::Interface::Create(record);
  return endpoint;
}

TransportSession::TransportSession(int maxNodes, const std::string& password, const EndpointOptions& hostOptions)
    : host(MakeEndpoint(hostOptions)) {
  Flitwire::SessionRecord record;
  // The count is narrowed to a byte, so it must lie within 0 to 255.
  record.maxNodes = static_cast<std::uint8_t>(maxNodes);
  host->transport->Host(record, password.c_str());
  host->transport->SetAdmission(2);
}

platform::SocketAddress TransportSession::HostAddress() {
  return {platform::kLoopbackIp, host->Raw().DatagramPort()};
}

std::string TransportSession::HostAddressText() {
  return "127.0.0.1:" + std::to_string(host->Raw().DatagramPort());
}

Endpoint& TransportSession::StartJoin(const std::string& password, const EndpointOptions& options) {
  clients.push_back(MakeEndpoint(options));
  clients.back()->transport->Join(HostAddressText().c_str(), password.c_str(), true);
  return *clients.back();
}

bool TransportSession::Join(int count, const EndpointOptions& options) {
  // Earlier clients are not waited for: with two present and a count of 3, indexes 2 to 4 are
  // polled, all under one time limit.
  const std::size_t first = clients.size();
  for (int i = 0; i < count; ++i) StartJoin("", options);
  return WaitUntil([&] {
    for (std::size_t i = first; i < clients.size(); ++i)
      if (clients[i]->transport->GetState() != Flitwire::Winsock::kJoined) return false;
    return true;
  });
}

std::string TransportSession::NodeListText(Endpoint& endpoint) {
  std::string text;
  Flitwire::Winsock& raw = endpoint.Raw();
  // Held over the count and the copies, so the list cannot change between them.
  raw.LockNodes();
  const int count = raw.GetNodeCount();
  for (int i = 0; i < count; ++i) {
    Flitwire::NodeRecord record;
    raw.CopyNodeAt(i, &record);
    // Id 3, kind 1, index 2 and data "abc" give "3:1:2:abc;".
    text += std::to_string(record.id) + ":" + std::to_string(record.kind) + ":" + std::to_string(record.index) + ":" +
            std::string(record.data.begin(), record.data.end()) + ";";
  }
  raw.UnlockNodes();
  return text;
}

bool TransportSession::AllListsMatch(std::size_t expectedNodes) {
  const std::string reference = NodeListText(*host);
  // Without the count, lists that agree but are still incomplete would pass. This looks once and
  // does not wait.
  if (static_cast<std::size_t>(host->Raw().GetNodeCount()) != expectedNodes) return false;
  for (const auto& client : clients)
    if (NodeListText(*client) != reference) return false;
  return true;
}
