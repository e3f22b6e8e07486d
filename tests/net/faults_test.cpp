// The transport under a lossy, slow, reordering and repeating datagram path,
// silent peers, a peer that never reads, streams that arrive a byte at a
// time or are reset, and forged messages from a client.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "net/transport/faultylink.h"
#include "net/support/rawpeer.h"
#include "net/support/transportsession.h"
#include "net/transport/handshaketext.h"
#include "net/transport/messagebodies.h"
#include "net/transport/messageframe.h"
#include "net/transport/noderecord.h"
#include "net/transport/sessionrecord.h"
#include "platform/clock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Flitwire::FaultyLink;
using Flitwire::LinkFaults;
using Flitwire::Winsock;

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// Everything waiting, as text.
std::vector<std::string> Drain(Flitwire::Interface& transport) {
  std::vector<std::string> got;
  std::uint8_t buffer[2048];
  std::size_t length = sizeof buffer;
  while (transport.Receive(buffer, &length, nullptr) != Flitwire::Interface::kNothingWaiting) {
    got.emplace_back(buffer, buffer + length);
    // Receive takes the room in the buffer and gives back the message's size through the same
    // variable, so it is reset each time; otherwise a short message would leave too little room
    // for the next.
    length = sizeof buffer;
  }
  return got;
}

TEST(TransportFaults, StreamMessagesArriveOnceAndInOrderOverALossyLink) {
  // The links outlive the transports that send through them.
  FaultyLink hostLink(7);
  // Each endpoint is given a raw pointer to its link, so the links are held by pointer and stay
  // where they are while the vector grows.
  std::vector<std::unique_ptr<FaultyLink>> links;
  EndpointOptions hostOptions;
  hostOptions.link = &hostLink;
  TransportSession session(16, "", hostOptions);
  for (int i = 0; i < 3; ++i) {
    links.push_back(std::make_unique<FaultyLink>(100 + i));
    EndpointOptions options;
    options.link = links.back().get();
    session.StartJoin("", options);
  }
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& client : session.clients)
      if (client->transport->GetState() != Winsock::kJoined) return false;
    return true;
  }));
  const LinkFaults faults{.loss = 0.2, .latencyMs = 40, .jitterMs = 30, .reorder = 0.1, .duplicate = 0.1};
  // The faults are switched on after every client has joined, so the handshake itself runs without
  // them.
  hostLink.SetFaults(faults);
  for (auto& link : links) link->SetFaults(faults);

  std::map<std::string, std::vector<int>> streamed;  // sender prefix -> sequence numbers seen
  int datagrams = 0;
  // "S1:37" is filed as 37 under "S1"; anything else counts as a datagram. Every endpoint's
  // messages go into the same map, so a stream message that reached two endpoints would show up as
  // a duplicate.
  const auto collect = [&](Flitwire::Interface& receiver) {
    for (const std::string& text : Drain(receiver)) {
      if (text[0] == 'S') {
        const std::size_t colon = text.find(':');
        streamed[text.substr(0, colon)].push_back(std::stoi(text.substr(colon + 1)));
      } else {
        ++datagrams;
      }
    }
  };
  const auto start = std::chrono::steady_clock::now();
  int sequence = 0;
  // At 20 ms a round this makes at most about 500 messages of each kind per client, and sequence
  // ends as the number of rounds.
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    for (std::size_t i = 0; i < session.clients.size(); ++i) {
      Flitwire::Interface& client = *session.clients[i]->transport;
      const Bytes stream = Text("S" + std::to_string(i) + ":" + std::to_string(sequence));
      client.Send(stream.data(), stream.size(), nullptr, true, 1, -1, true);
      const Bytes datagram = Text("D" + std::to_string(sequence));
      client.Send(datagram.data(), datagram.size(), nullptr, false, 0, -1, false);
      client.Flush(256);
      // Time requests are mixed in every 25th round so that their exchange runs under the faults
      // as well.
      if (sequence % 25 == 0) client.RequestTime();
      collect(client);
    }
    collect(*session.host->transport);
    ++sequence;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The result is not checked here: if a client stays short, the assertion on its size below names
  // it.
  WaitUntil([&] {
    collect(*session.host->transport);
    for (std::size_t i = 0; i < session.clients.size(); ++i)
      if (streamed["S" + std::to_string(i)].size() < static_cast<std::size_t>(sequence)) return false;
    return true;
  });
  for (std::size_t i = 0; i < session.clients.size(); ++i) {
    const std::vector<int>& seen = streamed["S" + std::to_string(i)];
    // The size is checked first, so the loop cannot run past the end; with exactly sequence
    // entries and entry n equal to n, nothing was lost, repeated or swapped.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(sequence)) << "client " << i;
    for (int n = 0; n < sequence; ++n) ASSERT_EQ(seen[static_cast<std::size_t>(n)], n) << "client " << i;
    EXPECT_EQ(session.clients[i]->transport->GetState(), Winsock::kJoined);
  }
  EXPECT_GT(datagrams, 0);
  // Without a lost packet the run would have proved nothing about the faults.
  EXPECT_GT(hostLink.lost + links[0]->lost, 0);
  EXPECT_EQ(session.host->transport->GetState(), Winsock::kHosting);
  EXPECT_TRUE(session.AllListsMatch(4));
}

TEST(TransportFaults, APeerSilentForMoreThanTheTimeOutIsDropped) {
  // The host's clock is moved by hand while its worker waits at its gate.
  platform::ManualClock clock;
  EndpointOptions hostOptions;
  // Only the host gets this clock, so moving it ages the peers in the host's eyes alone.
  hostOptions.clock = &clock;
  TransportSession session(16, "", hostOptions);
  ASSERT_TRUE(session.Join(1));
  RawPeer silent;
  const int silentNode = silent.Join(session.HostAddress(), kTestIdentity, "");
  ASSERT_GE(silentNode, 0);
  Flitwire::Interface& host = *session.host->transport;
  Flitwire::Interface& client = *session.clients[0]->transport;
  // The worker is held while the time changes because it reads the same clock from its own thread.
  // An ASSERT in here leaves the lambda only, not the test.
  const auto advance = [&](double seconds) {
    ASSERT_TRUE(host.SuspendWorker());
    clock.seconds += seconds;
    ASSERT_TRUE(host.ResumeWorker());
  };

  // After 13 s of silence both peers are pinged; the live one answers and
  // speaks, which the host takes as activity.
  advance(13.0);
  ASSERT_TRUE(WaitUntil([&] { return session.clients[0]->listener.Logged("Ping Request from 127.0.0.1"); }));
  ASSERT_TRUE(silent.ReceiveDatagramFrame(5.0));  // its ping, never answered
  const Bytes hello = Text("S0:alive");
  client.Send(hello.data(), hello.size(), nullptr, true, 1, -1, true);
  // The host must have taken the message before its clock moves again, or the live client would
  // look just as silent as the other.
  ASSERT_TRUE(WaitUntil([&] { return !Drain(host).empty(); }));

  // Two steps of 13 s give 26 s without a word from the silent peer, while the live one spoke
  // after the first and is only 13 s behind.
  advance(13.0);
  ASSERT_TRUE(WaitUntil([&] { return session.host->Raw().GetNodeCount() == 2; }));
  EXPECT_TRUE(session.host->listener.Logged("Maint Drop - conET=( 26.0000)"));
  EXPECT_FALSE(session.host->Raw().IsNodeConnected(silentNode));
  EXPECT_EQ(client.GetState(), Winsock::kJoined);
  EXPECT_TRUE(WaitUntil([&] { return session.AllListsMatch(2); }));
}

TEST(TransportFaults, AKeepAlivePingWithoutBufferSpaceIsTriedAgain) {
  platform::ManualClock clock;
  FaultyLink link(3);
  EndpointOptions hostOptions;
  hostOptions.clock = &clock;
  hostOptions.link = &link;
  TransportSession session(16, "", hostOptions);
  ASSERT_TRUE(session.Join(1));
  const int node = session.clients[0]->transport->GetLocalNodeId();
  Flitwire::Interface& host = *session.host->transport;
  // Set after the join, so that the pings meet the refusals and not the handshake.
  link.refuseNext = 2;
  ASSERT_TRUE(host.SuspendWorker());
  clock.seconds += 13.0;
  ASSERT_TRUE(host.ResumeWorker());
  // Refused twice, told each time, then sent on the third try 750 ms later.
  ASSERT_TRUE(WaitUntil([&] { return session.clients[0]->listener.Logged("Ping Request from 127.0.0.1"); }));
  EXPECT_EQ(session.host->listener.BufferFullNodes(), (std::vector<int>{node, node}));
  EXPECT_EQ(link.refuseNext, 0);
}

TEST(TransportFaults, AnOverflowingOutgoingRingClosesTheConnection) {
  TransportSession session;
  RawPeer reader;  // never reads its stream
  const int node = reader.Join(session.HostAddress(), kTestIdentity, "", 4096);
  ASSERT_GE(node, 0);
  Flitwire::Interface& host = *session.host->transport;
  Flitwire::TargetList* targets = host.NewTargetList();
  targets->AddNode(node);
  const Bytes big(1500, 0x55);
  bool overflowed = false;
  for (int round = 0; round < 400 && !overflowed; ++round) {
    // Fifty messages of 1500 bytes are 75,000 bytes a round, none of which the peer reads. The 400
    // rounds are only a bound, as the loop ends with the first report of a full buffer.
    for (int i = 0; i < 50; ++i) host.Send(big.data(), big.size(), targets, true, 1, -1, true);
    host.Flush(0);
    overflowed = WaitUntil([&] { return session.host->listener.Logged("Out of outgoing buffer room for 127.0.0.1:"); },
                           0.02);
  }
  // Freed before the assertion, which would return from the test on failure and leave the list
  // behind.
  host.FreeTargetList(targets);
  ASSERT_TRUE(overflowed);
  const auto noticed = std::chrono::steady_clock::now();
  // Closed by the next upkeep, which runs about three times a second.
  ASSERT_TRUE(WaitUntil([&] { return session.host->Raw().GetNodeCount() == 1; }, 2.0));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - noticed).count(), 2.0);
  EXPECT_TRUE(session.host->listener.Logged("(Drop Flag Set)"));
}

TEST(TransportFaults, StreamsInPiecesStallsAndResets) {
  TransportSession session;
  RawPeer peer;
  const int node = peer.Join(session.HostAddress(), kTestIdentity, "");
  ASSERT_GE(node, 0);
  Flitwire::Interface& host = *session.host->transport;
  peer.SendFrameInPieces(Flitwire::kUserData, Text("one byte at a time"));
  std::vector<std::string> got;
  // Drain empties the queue, so what each poll takes is kept in got; the comparison below then
  // also shows that the pieces made one message.
  ASSERT_TRUE(WaitUntil([&] {
    for (std::string& text : Drain(host)) got.push_back(text);
    return !got.empty();
  }));
  EXPECT_EQ(got, std::vector<std::string>{"one byte at a time"});

  peer.ResetStream();
  ASSERT_TRUE(WaitUntil([&] { return session.host->Raw().GetNodeCount() == 1; }));
  // Either wording is accepted, since the host may notice the end of the stream as a reset or as a
  // close.
  EXPECT_TRUE(session.host->listener.Logged("(TCP connection reset)") ||
              session.host->listener.Logged("(Closed Gracefully)"));
  EXPECT_EQ(host.GetState(), Winsock::kHosting);
}

TEST(TransportFaults, ForgeriesFromAClientChangeNothing) {
  TransportSession session;
  const Bytes hostData = Text("host data");
  session.host->transport->SetLocalNodeData(hostData.data(), hostData.size());
  ASSERT_TRUE(session.Join(1));
  Endpoint& honest = *session.clients[0];
  const int honestId = honest.transport->GetLocalNodeId();
  RawPeer forger;
  const int forgerId = forger.Join(session.HostAddress(), kTestIdentity, "");
  ASSERT_GE(forgerId, 0);
  ASSERT_TRUE(WaitUntil([&] { return session.AllListsMatch(3); }));
  const std::string before = TransportSession::NodeListText(*session.host);

  // Over its stream to the host.
  const auto record = [](int id, int kind, const std::string& data) {
    Flitwire::NodeRecord node;
    node.id = id;
    node.kind = kind;
    node.index = 0;
    node.SetData(Text(data));
    Bytes body;
    Flitwire::AppendNodeRecord(body, node);
    return body;
  };
  Flitwire::SessionRecord description;
  description.maxNodes = 1;
  Bytes descriptionBody;
  Flitwire::AppendSessionRecord(descriptionBody, description);
  // Three records the host must refuse: one that claims id 0 with the host kind, one about another
  // client, and one about the forger itself but with the host kind. The frames after them carry a
  // refusal, the removal of the honest client, a session description for one node and a peer
  // address.
  forger.SendFrame(Flitwire::kNodeInfo, record(0, Flitwire::NodeRecord::kHost, "forged host"));
  forger.SendFrame(Flitwire::kNodeInfo, record(honestId, Flitwire::NodeRecord::kClient, "forged client"));
  forger.SendFrame(Flitwire::kNodeInfo, record(forgerId, Flitwire::NodeRecord::kHost, "forged kind"));
  forger.SendFrame(Flitwire::kJoinRefuse, Flitwire::EncodeU16Body(5));
  forger.SendFrame(Flitwire::kNodeRemoved, Flitwire::EncodeNodeRemoved(honestId));
  forger.SendFrame(Flitwire::kSessionDescription, descriptionBody);
  forger.SendFrame(Flitwire::kPeerAddress, Flitwire::EncodePeerAddress({0x0A000009, 4000}));
  // Its own record is taken: once it shows, everything before was handled.
  forger.SendFrame(Flitwire::kNodeInfo, record(forgerId, Flitwire::NodeRecord::kClient, "own record"));
  // Seen through the honest client's list, the record has been taken by the host and passed on as
  // well.
  ASSERT_TRUE(WaitUntil([&] {
    return TransportSession::NodeListText(honest).find("own record") != std::string::npos;
  }));
  std::string expected = before;
  // The forger joined last and had no data, so the last ":;" is its empty data field, and its own
  // record is the single change the host's list may show.
  expected.replace(expected.rfind(":;"), 2, ":own record;");
  EXPECT_EQ(TransportSession::NodeListText(*session.host), expected);
  EXPECT_EQ(session.host->transport->GetState(), Winsock::kHosting);
  Flitwire::SessionRecord stored;
  session.host->transport->GetSessionInfo(&stored);
  EXPECT_EQ(stored.maxNodes, 16);

  // By datagram to the honest client: session messages and a stray time
  // reply, then a user message that marks the end.
  const platform::SocketAddress honestAddress{platform::kLoopbackIp, honest.Raw().DatagramPort()};
  // A genuine request has been made when the forged time reply comes, which is when a client could
  // mistake it for the answer.
  honest.transport->RequestTime();
  forger.SendDatagramFrame(honestAddress, Flitwire::kJoinRefuse, Flitwire::EncodeU16Body(3));
  forger.SendDatagramFrame(honestAddress, Flitwire::kLeaving, {});
  forger.SendDatagramFrame(honestAddress, Flitwire::kNodeRemoved, Flitwire::EncodeNodeRemoved(0));
  forger.SendDatagramFrame(honestAddress, Flitwire::kSessionDescription, descriptionBody);
  forger.SendDatagramFrame(honestAddress, Flitwire::kTimeReply, Flitwire::EncodeTimeReply(1, 99.0, Bytes{1}));
  forger.SendDatagramFrame(honestAddress, Flitwire::kUserData, Text("marker"));
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& text : Drain(*honest.transport))
      if (text == "marker") return true;
    return false;
  }));
  EXPECT_EQ(honest.transport->GetState(), Winsock::kJoined);
  EXPECT_EQ(honest.Raw().GetNodeCount(), 3);
  double remote = 0.0;
  // The host's own answer may come; the forged 99 never counts.
  if (honest.transport->ReadTime(&remote, nullptr, nullptr, nullptr)) {
    EXPECT_NE(remote, 99.0);
  }

  // A refusal from anywhere but the host asked is not believed.
  RawPeer silentHost;
  auto joining = MakeEndpoint();
  const std::string address = "127.0.0.1:" + std::to_string(silentHost.DatagramAddress().port);
  ASSERT_EQ(joining->transport->Join(address.c_str(), "", true), 0);
  platform::SocketAddress joiningAddress;
  // The first datagram of the join reveals the address the endpoint sends from, which the forger
  // needs below.
  ASSERT_TRUE(silentHost.ReceiveDatagram(5.0, &joiningAddress));
  forger.SendText(joiningAddress, Flitwire::FormatRefusal(3, ""));
  forger.SendText(joiningAddress, Flitwire::FormatStreamOffer(1, joiningAddress));
  // There is no event to wait for when something must not happen, so the forged texts get a fixed
  // 200 ms to take effect.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(joining->transport->GetState(), Winsock::kJoining);
  EXPECT_EQ(joining->transport->TakeJoinResult(nullptr), 0);
  // The same kind of text, now from the host that was asked, ends the join with its code 4. That
  // shows the forged refusal failed for its sender and not for its form.
  silentHost.SendText(joiningAddress, Flitwire::FormatRefusal(4, ""));
  ASSERT_TRUE(WaitUntil([&] { return joining->transport->GetState() == Winsock::kIdle; }));
  EXPECT_EQ(joining->transport->TakeJoinResult(nullptr), 4);
}

}  // namespace
