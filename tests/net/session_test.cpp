// A host and eight clients in one process, each transport with its own
// worker, over real sockets on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>

#include "net/support/transportsession.h"
#include "net/transport/sessionrecord.h"
#include "net/transport/targetlist.h"
#include "net/transport/winsock.h"

namespace {

using Flitwire::Winsock;

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

TEST(TransportSession, EightClientsJoinAndShareOneNodeList) {
  TransportSession session;
  ASSERT_TRUE(session.Join(1));
  EXPECT_EQ(session.clients[0]->transport->GetLocalNodeId(), 1);
  ASSERT_TRUE(session.Join(7));
  for (auto& client : session.clients) {
    const std::vector<std::uint8_t> data = Text("driver " + std::to_string(client->transport->GetLocalNodeId()));
    client->transport->SetLocalNodeData(data.data(), data.size());
  }
  ASSERT_TRUE(WaitUntil([&] { return session.AllListsMatch(9); }))
      << TransportSession::NodeListText(*session.host) << "\n"
      << TransportSession::NodeListText(*session.clients[0]);
  // The host's own node is 0, the first client 1.
  Flitwire::NodeRecord first;
  ASSERT_TRUE(session.host->Raw().CopyNodeAt(0, &first));
  EXPECT_EQ(first.id, 0);
  EXPECT_EQ(first.kind, Flitwire::NodeRecord::kHost);
  EXPECT_EQ(session.clients[0]->listener.JoinResults(), 1);

  // A data change reaches every node within two refreshes.
  const std::vector<std::uint8_t> changed = Text("changed data");
  session.clients[3]->transport->SetLocalNodeData(changed.data(), changed.size());
  ASSERT_TRUE(WaitUntil([&] { return session.AllListsMatch(9); }, 2.0));
  EXPECT_NE(TransportSession::NodeListText(*session.host).find("changed data"), std::string::npos);

  // The session description reached the clients with the host's port.
  Flitwire::SessionRecord description;
  session.clients[0]->transport->GetSessionInfo(&description);
  EXPECT_EQ(description.maxNodes, 16);

  // A leaving client vanishes everywhere; its id is given to the next one.
  const int leftId = session.clients[2]->transport->GetLocalNodeId();
  EXPECT_EQ(session.clients[2]->transport->Leave(), 1);
  EXPECT_EQ(session.clients[2]->transport->GetState(), Winsock::kIdle);
  session.clients.erase(session.clients.begin() + 2);
  ASSERT_TRUE(WaitUntil([&] { return session.AllListsMatch(8); }));
  ASSERT_TRUE(session.Join(1));
  EXPECT_EQ(session.clients.back()->transport->GetLocalNodeId(), leftId);

  // The host leaving returns every client to Idle with an empty list.
  session.host->transport->Leave();
  EXPECT_TRUE(WaitUntil([&] {
    for (auto& client : session.clients)
      if (client->transport->GetState() != Winsock::kIdle || client->Raw().GetNodeCount() != 0) return false;
    return true;
  }));
}

TEST(TransportSession, UserMessagesReachTheirTargets) {
  TransportSession session;
  ASSERT_TRUE(session.Join(2));
  Flitwire::Interface& host = *session.host->transport;
  // By stream to everybody, by datagram through bundles to one node.
  const std::vector<std::uint8_t> all = Text("to all");
  host.Send(all.data(), all.size(), nullptr, true, 1, -1, false);
  Flitwire::TargetList* one = host.NewTargetList();
  one->AddNode(session.clients[1]->transport->GetLocalNodeId());
  const std::vector<std::uint8_t> single = Text("to one");
  host.Send(single.data(), single.size(), one, false, 0, -1, false);
  host.FreeTargetList(one);
  host.Flush(0);

  const auto receiveAll = [](Endpoint& endpoint, std::size_t count) {
    std::vector<std::string> got;
    WaitUntil([&] {
      std::uint8_t buffer[64];
      std::size_t length = sizeof buffer;
      int sender = -2;
      if (endpoint.transport->Receive(buffer, &length, &sender) == Flitwire::Interface::kReceived) {
        EXPECT_EQ(sender, 0);
        got.emplace_back(buffer, buffer + length);
      }
      return got.size() >= count;
    });
    return got;
  };
  EXPECT_EQ(receiveAll(*session.clients[0], 1), std::vector<std::string>{"to all"});
  const std::vector<std::string> second = receiveAll(*session.clients[1], 2);
  EXPECT_EQ(second.size(), 2u);

  // A buffer too small drops that message; the next call finds the next.
  const std::vector<std::uint8_t> twenty(20, 7), ten(10, 8);
  host.Send(twenty.data(), twenty.size(), nullptr, true, 1, -1, true);
  host.Send(ten.data(), ten.size(), nullptr, true, 1, -1, true);
  Flitwire::Interface& client = *session.clients[0]->transport;
  std::uint8_t buffer[10];
  std::size_t length = sizeof buffer;
  int result = Flitwire::Interface::kNothingWaiting;
  ASSERT_TRUE(WaitUntil([&] {
    length = sizeof buffer;
    result = client.Receive(buffer, &length, nullptr);
    return result != Flitwire::Interface::kNothingWaiting;
  }));
  EXPECT_EQ(result, Flitwire::Interface::kBufferTooSmall);
  ASSERT_TRUE(WaitUntil([&] {
    length = sizeof buffer;
    result = client.Receive(buffer, &length, nullptr);
    return result != Flitwire::Interface::kNothingWaiting;
  }));
  EXPECT_EQ(result, Flitwire::Interface::kReceived);
  EXPECT_EQ(length, 10u);
}

TEST(TransportSession, WithDatagramDeliveryOffOnlyStreamMessagesArrive) {
  TransportSession session;
  ASSERT_TRUE(session.Join(1));
  Flitwire::Interface& host = *session.host->transport;
  Flitwire::Interface& client = *session.clients[0]->transport;
  client.SetDatagramDelivery(false);
  const std::vector<std::uint8_t> datagram = Text("by datagram"), stream = Text("by stream");
  host.Send(datagram.data(), datagram.size(), nullptr, false, 0, -1, true);
  host.Send(stream.data(), stream.size(), nullptr, true, 1, -1, true);
  std::uint8_t buffer[64];
  std::size_t length = sizeof buffer;
  ASSERT_TRUE(WaitUntil([&] {
    length = sizeof buffer;
    return client.Receive(buffer, &length, nullptr) == Flitwire::Interface::kReceived;
  }));
  EXPECT_EQ(std::string(buffer, buffer + length), "by stream");
  length = sizeof buffer;
  EXPECT_EQ(client.Receive(buffer, &length, nullptr), Flitwire::Interface::kNothingWaiting);
}

TEST(TransportSession, TimeRequestIsAnsweredByTheHost) {
  TransportSession session;
  ASSERT_TRUE(session.Join(1));
  session.host->listener.answerTime = 500.0;
  Flitwire::Interface& client = *session.clients[0]->transport;
  client.RequestTime();
  double remote = 0.0, roundTrip = -1.0;
  std::uint8_t data[8];
  int length = sizeof data;
  ASSERT_TRUE(WaitUntil([&] {
    length = sizeof data;
    return client.ReadTime(&remote, data, &length, &roundTrip);
  }));
  EXPECT_GE(remote, 500.0);
  EXPECT_LT(remote, 502.0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(data[0], 7);
  EXPECT_FALSE(client.ReadTime(&remote, data, &length, &roundTrip));  // read once
}

}  // namespace
