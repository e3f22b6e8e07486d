// Joins that a host refuses, each through a real join, and the exact text
// the host answers a stream request from another version with.
#include <gtest/gtest.h>

#include <string>

#include "net/support/rawpeer.h"
#include "net/support/transportsession.h"
#include "net/transport/handshaketext.h"
#include "net/transport/winsock.h"

namespace {

using Flitwire::Winsock;

struct Case {
  const char* what;
  std::string clientIdentity = kTestIdentity;
  int maxNodes = 16;
  std::string hostPassword = "";
  int admission = 2;
  const char* ban = nullptr;
  int joinedBefore = 0;
  bool joinFlag = true;
  std::string clientPassword = "";
  int code = 0;  // 0: joins
  std::string reason = "";
};

TEST(TransportRefusals, EachRefusalReachesTheClientAsItsCode) {
  const Case cases[] = {
      {.what = "other version", .clientIdentity = "Velora Circuit 1.600", .code = 2, .reason = "(Velora Circuit 1.700)"},
      {.what = "admission 1 without the flag", .admission = 1, .joinFlag = false, .code = 4},
      {.what = "admission 1 with the flag", .admission = 1, .code = 0},
      {.what = "admission 0", .admission = 0, .code = 4},
      {.what = "full", .maxNodes = 2, .joinedBefore = 1, .code = 3},
      {.what = "wrong password", .hostPassword = "secret", .clientPassword = "wrong", .code = 5},
      {.what = "right password", .hostPassword = "secret", .clientPassword = "secret", .code = 0},
      {.what = "banned address", .ban = "127.0.0.1", .code = 6},
      {.what = "no host password", .clientPassword = "anything", .code = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransportSession session(c.maxNodes, c.hostPassword);
    session.host->transport->SetAdmission(c.admission);
    if (c.ban != nullptr) session.host->transport->AddBan(c.ban);
    if (c.joinedBefore > 0) {
      session.host->transport->SetAdmission(2);
      ASSERT_TRUE(session.Join(c.joinedBefore));
      session.host->transport->SetAdmission(c.admission);
    }
    EndpointOptions options;
    options.identity = c.clientIdentity;
    session.clients.push_back(MakeEndpoint(options));
    Flitwire::Interface& client = *session.clients.back()->transport;
    ASSERT_EQ(client.Join(session.HostAddressText().c_str(), c.clientPassword.c_str(), c.joinFlag), 0);
    const int awaited = c.code == 0 ? Winsock::kJoined : Winsock::kIdle;
    ASSERT_TRUE(WaitUntil([&] { return client.GetState() == awaited; }));
    std::string reason = "unset";
    EXPECT_EQ(client.TakeJoinResult(&reason), c.code);
    if (c.code != 0) {
      EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(client.TakeJoinResult(nullptr), 0);  // answered once
    EXPECT_EQ(session.host->transport->GetState(), Winsock::kHosting);
    EXPECT_TRUE(WaitUntil([&] { return session.host->Raw().GetNodeCount() == 1 + c.joinedBefore + (c.code == 0); }));
  }
}

TEST(TransportRefusals, OtherVersionGetsTheHostsIdentityText) {
  TransportSession session;
  RawPeer peer;
  peer.SendText(session.HostAddress(), Flitwire::FormatStreamRequest(true, "Velora Circuit 1.600"));
  const auto answer = peer.ReceiveDatagram(5.0);
  ASSERT_TRUE(answer);
  EXPECT_EQ(std::string(answer->begin(), answer->end()), "<<FWWsock>> TCPDeny2 (Velora Circuit 1.700)");
  // A request with nothing after its word skips the comparison.
  peer.SendText(session.HostAddress(), "<<FWWsock>> TCPReq");
  const auto offer = peer.ReceiveDatagram(5.0);
  ASSERT_TRUE(offer);
  EXPECT_EQ(std::string(offer->begin(), offer->end()).rfind("<<FWWsock>> TCPInfo ", 0), 0u);
}

TEST(TransportRefusals, AConnectThatFailsEndsTheJoin) {
  // An offer naming a port where nobody listens: the client gives up with
  // result 1 instead of staying in Joining.
  RawPeer fakeHost;
  auto client = MakeEndpoint();
  const std::string address = "127.0.0.1:" + std::to_string(fakeHost.DatagramAddress().port);
  ASSERT_EQ(client->transport->Join(address.c_str(), "", true), 0);
  platform::SocketAddress from;
  ASSERT_TRUE(fakeHost.ReceiveDatagram(5.0, &from));
  fakeHost.SendText(from, Flitwire::FormatStreamOffer(1, from));
  ASSERT_TRUE(WaitUntil([&] { return client->transport->GetState() == Winsock::kIdle; }, 8.0));
  EXPECT_EQ(client->transport->TakeJoinResult(nullptr), 1);
}

}  // namespace
