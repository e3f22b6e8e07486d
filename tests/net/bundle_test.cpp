// What leaves for one node when small datagram messages are bundled, seen
// byte for byte by a hand-made peer.
#include <gtest/gtest.h>

#include "net/support/rawpeer.h"
#include "net/support/transportsession.h"
#include "net/transport/messageframe.h"
#include "net/transport/targetlist.h"
#include "net/transport/userbundle.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sends one body to a single node. The target list comes from the same interface that takes it
// back, and it is freed only after Send has used it.
void SendTo(Flitwire::Interface& host, int node, const Bytes& body) {
  Flitwire::TargetList* targets = host.NewTargetList();
  targets->AddNode(node);
  host.Send(body.data(), body.size(), targets, false, 0, -1, false);
  host.FreeTargetList(targets);
}

TEST(TransportBundles, SmallMessagesForOneNodeShareADatagram) {
  TransportSession session;
  RawPeer peer;
  const int node = peer.Join(session.HostAddress(), kTestIdentity, "");
  ASSERT_EQ(node, 1);
  Flitwire::Interface& host = *session.host->transport;

  SendTo(host, node, Bytes{1, 2, 3});
  SendTo(host, node, Bytes{4, 5, 6, 7, 8});
  host.Flush(0);
  std::optional<RawFrame> frame = peer.ReceiveDatagramFrame(5.0);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->type, Flitwire::kUserBundle);
  // Each member of a bundle follows its own length byte: 3 and its three bytes, then 5 and its
  // five, ten bytes in all.
  EXPECT_EQ(frame->body, (Bytes{3, 1, 2, 3, 5, 4, 5, 6, 7, 8}));

  SendTo(host, node, Bytes{9, 9});
  host.Flush(0);
  frame = peer.ReceiveDatagramFrame(5.0);
  ASSERT_TRUE(frame);
  // A message that waited alone leaves as plain user data, with no length byte in front.
  EXPECT_EQ(frame->type, Flitwire::kUserData);
  EXPECT_EQ(frame->body, (Bytes{9, 9}));

  // 100 bytes wait through a flush at 256 and leave with the forced one.
  SendTo(host, node, Bytes(100, 0x42));
  host.Flush(256);
  EXPECT_FALSE(peer.ReceiveDatagramFrame(0.3));
  host.Flush(0);
  frame = peer.ReceiveDatagramFrame(5.0);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->body, Bytes(100, 0x42));

  // The bundle limit flushes a channel before it would overflow.
  for (int i = 0; i < 4; ++i) SendTo(host, node, Bytes(200, static_cast<std::uint8_t>(i)));
  // With a length byte each, two of these messages take 402 bytes and a third would make 603, over
  // the 472 checked below, so the four need at least two datagrams.
  host.Flush(0);
  int members = 0;
  for (int datagram = 0; datagram < 3 && members < 4; ++datagram) {
    frame = peer.ReceiveDatagramFrame(5.0);
    ASSERT_TRUE(frame);
    EXPECT_LE(frame->body.size(), 472u);
    // A datagram that is not a bundle counts as one message.
    members += frame->type == Flitwire::kUserBundle ? Flitwire::ForEachBundleMember(frame->body, [](auto) {}) : 1;
  }
  EXPECT_EQ(members, 4);
}

TEST(TransportBundles, ADepartedNodesDataNeverReachesTheNextWithItsId) {
  TransportSession session;
  auto first = std::make_unique<RawPeer>();
  const int node = first->Join(session.HostAddress(), kTestIdentity, "");
  ASSERT_EQ(node, 1);
  Flitwire::Interface& host = *session.host->transport;
  // Not flushed here, so the message is still waiting when its node leaves.
  SendTo(host, node, Bytes{6, 6, 6});
  first->CloseStream();
  // The count falls to 1 once the host has dropped the first peer; joining earlier could give the
  // second peer another id.
  ASSERT_TRUE(WaitUntil([&] { return session.host->Raw().GetNodeCount() == 1; }));
  first.reset();

  RawPeer second;
  // Getting the same id again is what makes the silence checked below meaningful.
  ASSERT_EQ(second.Join(session.HostAddress(), kTestIdentity, ""), node);
  host.Flush(0);
  EXPECT_FALSE(second.ReceiveDatagramFrame(0.3));
}

}  // namespace
