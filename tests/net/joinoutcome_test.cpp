// Every join ends with its reason: a refusal reaches the client even when
// the host is slow or its answers get lost on the way, a host that closes
// the stream before answering is reported as such, and one that never
// answers as a time-out, never as nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/session/netcomm.h"
#include "net/support/rawpeer.h"
#include "net/support/transportsession.h"
#include "net/transport/faultylink.h"
#include "net/transport/handshaketext.h"
#include "net/transport/messagebodies.h"
#include "net/transport/messageframe.h"
#include "net/transport/winsock.h"

namespace {

using Flitwire::Winsock;

// The menus' text for a transport's join result.
std::string FailureText(int transportResult) {
  return NetCommService::JoinFailureText(NetComm::JoinFailureCode(transportResult));
}

// What a hand-made host does with a join.
enum class HostDoes {
  kNothing,            // never answers the stream request
  kCloseStream,        // offers its stream, then closes it unanswered
  kNothingOnStream,    // offers its stream and never answers on it
  kRefuseThenClose,    // refuses the password and closes at once
  kRefuseThenReset,    // refuses the password and resets the stream
};

struct HostCase {
  const char* what;
  HostDoes host;
  int code;
  const char* text;
};

TEST(JoinOutcome, EveryJoinEndsWithTheReasonOfItsEnd) {
  const HostCase cases[] = {
      {"no answer to the request", HostDoes::kNothing, Winsock::kJoinTimedOut, "Join timed out."},
      {"the stream closes unanswered", HostDoes::kCloseStream, Winsock::kJoinClosed, "Current session closed."},
      {"no answer on the stream", HostDoes::kNothingOnStream, Winsock::kJoinTimedOut, "Join timed out."},
      {"a refusal, then a close", HostDoes::kRefuseThenClose, 5, "Bad password."},
      {"a refusal, then a reset", HostDoes::kRefuseThenReset, 5, "Bad password."},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.what);
    RawPeer host;
    EndpointOptions options;
    options.joinTimeout = 1.0;
    auto client = MakeEndpoint(options);
    const std::string address = "127.0.0.1:" + std::to_string(host.DatagramAddress().port);
    ASSERT_EQ(client->transport->Join(address.c_str(), "wrong", true), 0);
    platform::SocketAddress from;
    ASSERT_TRUE(host.ReceiveDatagram(5.0, &from));
    if (c.host != HostDoes::kNothing) {
      const std::uint16_t port = host.ListenForStream();
      ASSERT_NE(port, 0);
      host.SendText(from, Flitwire::FormatStreamOffer(port, from));
      ASSERT_TRUE(host.AcceptStream(5.0));
      ASSERT_TRUE(host.ReadFrameOfType(Flitwire::kJoinRequest, 5.0));
      if (c.host == HostDoes::kRefuseThenClose || c.host == HostDoes::kRefuseThenReset)
        host.SendFrame(Flitwire::kJoinRefuse, Flitwire::EncodeU16Body(5));
      if (c.host == HostDoes::kRefuseThenReset) host.ResetStream();
      if (c.host == HostDoes::kCloseStream || c.host == HostDoes::kRefuseThenClose) host.CloseStream();
    }
    ASSERT_TRUE(WaitUntil([&] { return client->transport->GetState() == Winsock::kIdle; }));
    const int code = client->transport->TakeJoinResult(nullptr);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(FailureText(code), c.text);
  }
}

// A real host with a password and a client with the wrong one, while the
// host is in trouble for a while: its answers to the stream request are
// lost, or its worker is held still. The client asks again, and once the
// host answers the refusal is what the client reports.
TEST(JoinOutcome, ARefusalArrivesAfterTheHostsTrouble) {
  enum class Trouble { kAnswersLost, kHostHeld };
  for (const Trouble trouble : {Trouble::kAnswersLost, Trouble::kHostHeld}) {
    SCOPED_TRACE(trouble == Trouble::kAnswersLost ? "answers lost" : "host held");
    Flitwire::FaultyLink hostLink(1);
    EndpointOptions hostOptions;
    hostOptions.link = &hostLink;
    TransportSession session(16, "secret", hostOptions);
    if (trouble == Trouble::kAnswersLost) {
      Flitwire::LinkFaults everything;
      everything.loss = 1.0;
      hostLink.SetFaults(everything);
    } else {
      ASSERT_TRUE(session.host->transport->SuspendWorker());
    }
    Endpoint& client = session.StartJoin("wrong");
    if (trouble == Trouble::kAnswersLost) {
      // Two answers lost: the client asked at least twice.
      ASSERT_TRUE(WaitUntil([&] { return hostLink.lost >= 2; }));
      hostLink.SetFaults({});
    } else {
      // Long enough for the client to ask again while the host cannot answer.
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      EXPECT_EQ(client.transport->GetState(), Winsock::kJoining);
      ASSERT_TRUE(session.host->transport->ResumeWorker());
    }
    ASSERT_TRUE(WaitUntil([&] { return client.transport->GetState() == Winsock::kIdle; }, 10.0));
    const int code = client.transport->TakeJoinResult(nullptr);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(FailureText(code), "Bad password.");
    EXPECT_EQ(session.host->transport->GetState(), Winsock::kHosting);
    EXPECT_EQ(session.host->Raw().GetNodeCount(), 1);
  }
}

}  // namespace
