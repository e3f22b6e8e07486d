// The faulty datagram path a run asks for in VELORA_NET_FAULTS: the text
// form and what it refuses, and two whole NetComms over real sockets on
// 127.0.0.1 where the client's variable really drops or delays its datagrams
// while its stream messages still arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/multiplayeroptions.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "net/session/netcomm.h"
#include "net/support/loopbackhost.h"
#include "net/support/transportsession.h"
#include "net/transport/faultylink.h"
#include "net/transport/interface.h"
#include "net/transport/linkfaults.h"
#include "net/transport/winsock.h"
#include "profile/session/serverinfo.h"
#include "scopedenvironment.h"
#include "sessionclockstub.h"

namespace {

using Flitwire::LinkFaults;
using Flitwire::ParseLinkFaults;
using Clock = std::chrono::steady_clock;

TEST(LinkFaultsText, ReadsEveryKeyAndKeepsDefaultsForTheOnesLeftOut) {
  struct Case {
    const char* text;
    LinkFaults faults;
  };
  const Case cases[] = {
      {"loss=0.05,latency=60,jitter=30,reorder=0,dup=0,seed=1",
       {.loss = 0.05, .latencyMs = 60, .jitterMs = 30, .reorder = 0, .duplicate = 0, .seed = 1}},
      {"seed=4294967295,dup=1,reorder=0.5", {.reorder = 0.5, .duplicate = 1.0, .seed = 4294967295u}},
      {"latency=80", {.latencyMs = 80}},
      {"loss=1,jitter=60000", {.loss = 1.0, .jitterMs = 60000}},
      {"loss=.1", {.loss = 0.1}},
      {"miss=44,loss=0", {.missedRecordType = 44}},
      {"miss=255", {.missedRecordType = 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const std::optional<LinkFaults> faults = ParseLinkFaults(c.text, &problem);
    ASSERT_TRUE(faults.has_value()) << problem;
    EXPECT_DOUBLE_EQ(faults->loss, c.faults.loss);
    EXPECT_DOUBLE_EQ(faults->latencyMs, c.faults.latencyMs);
    EXPECT_DOUBLE_EQ(faults->jitterMs, c.faults.jitterMs);
    EXPECT_DOUBLE_EQ(faults->reorder, c.faults.reorder);
    EXPECT_DOUBLE_EQ(faults->duplicate, c.faults.duplicate);
    EXPECT_EQ(faults->seed, c.faults.seed);
    EXPECT_EQ(faults->missedRecordType, c.faults.missedRecordType);
    // The described form reads back the same.
    const std::optional<LinkFaults> again = ParseLinkFaults(Flitwire::DescribeLinkFaults(*faults), nullptr);
    ASSERT_TRUE(again.has_value());
    EXPECT_DOUBLE_EQ(again->loss, faults->loss);
    EXPECT_EQ(again->seed, faults->seed);
    EXPECT_EQ(again->missedRecordType, faults->missedRecordType);
  }
}

TEST(LinkFaultsText, RefusesMalformedTextSayingWhichItemAndWhy) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"", "no faults are named"},
      {"loss=0.05,", "an item is empty (a comma too many?)"},
      {",loss=0.05", "an item is empty (a comma too many?)"},
      {"loss", "\"loss\": an item must be key=value"},
      {"loss=5%", "\"loss=5%\": the value is not a plain number"},
      {"loss=", "\"loss=\": the value is not a plain number"},
      {"loss=abc", "\"loss=abc\": the value is not a plain number"},
      {"loss=nan", "\"loss=nan\": the value is not a plain number"},
      {"latency=inf", "\"latency=inf\": the value is not a plain number"},
      {"latency=1e3", "\"latency=1e3\": the value is not a plain number"},
      {"loss= 0.1", "\"loss= 0.1\": the value is not a plain number"},
      {"loss=1.5", "\"loss=1.5\": a share must be from 0 to 1"},
      {"dup=-0.1", "\"dup=-0.1\": a share must be from 0 to 1"},
      {"latency=-5", "\"latency=-5\": a time must be from 0 to 60000 ms"},
      {"jitter=60001", "\"jitter=60001\": a time must be from 0 to 60000 ms"},
      {"seed=-1", "\"seed=-1\": the seed must be a whole number from 0 to 4294967295"},
      {"seed=4294967296", "\"seed=4294967296\": the seed must be a whole number from 0 to 4294967295"},
      {"seed=1.5", "\"seed=1.5\": the seed must be a whole number from 0 to 4294967295"},
      {"drop=0.1", "\"drop=0.1\": unknown key (known: loss, latency, jitter, reorder, dup, seed, miss)"},
      {"Loss=0.1", "\"Loss=0.1\": unknown key (known: loss, latency, jitter, reorder, dup, seed, miss)"},
      {"loss=0.1,loss=0.2", "\"loss=0.2\": the key is given twice"},
      {"miss=256", "\"miss=256\": the missed type must be a whole number from 0 to 255"},
      {"miss=-1", "\"miss=-1\": the missed type must be a whole number from 0 to 255"},
      {"miss=4.5", "\"miss=4.5\": the missed type must be a whole number from 0 to 255"},
      {"miss=", "\"miss=\": the missed type must be a whole number from 0 to 255"},
      {"loss=0.1;latency=5", "\"loss=0.1;latency=5\": the value is not a plain number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    EXPECT_FALSE(ParseLinkFaults(c.text, &problem).has_value());
    EXPECT_EQ(problem, c.problem);
  }
}

constexpr const char* kFaultsVariable = "VELORA_NET_FAULTS";

TEST(NetFaultsVariable, AMalformedValueIsRefusedNamingTheVariable) {
  ScopedEnvironment variable(kFaultsVariable, "loss=2");
  NetComm net;
  const std::string refusal = net.ParseCommandLine("");
  EXPECT_EQ(refusal,
            "VELORA_NET_FAULTS=\"loss=2\" is refused: \"loss=2\": a share must be from 0 to 1 (the form is "
            "loss=0.05,latency=60,jitter=30,reorder=0,dup=0,seed=1: shares from 0 to 1, times in ms)");
  EXPECT_EQ(net.Data().faultLink, nullptr);
}

TEST(NetFaultsVariable, UnsetOrEmptyLeavesTheDatagramsAlone) {
  for (const bool set : {false, true}) {
    ScopedEnvironment variable(kFaultsVariable, "");
    if (!set) variable.Unset();
    NetComm net;
    EXPECT_EQ(net.ParseCommandLine(""), "");
    EXPECT_EQ(net.Data().faultLink, nullptr);
  }
}

// A host and a client NetComm joined over loopback; the client made while
// the variable holds `faults`.
class FaultyClient {
 public:
  static constexpr int kOpenToAll = 2;
  explicit FaultyClient(const char* faults) {
    {
      ScopedEnvironment variable(kFaultsVariable, faults);
      refusal = client.ParseCommandLine("");
    }
    if (!refusal.empty() || !HostOnLoopback(host, 'F') || client.Enter() != 0) return;
    host.Data().transport->SetAdmission(kOpenToAll);
    ServerInfo description;
    std::uint16_t port = 0;
    if (!host.GetSessionInfo(description, &port)) return;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    if (!client.Join(address.c_str(), "", 1)) return;
    joined = WaitUntil([&] {
      host.RebuildNodeTables(false);
      client.RebuildNodeTables(false);
      return client.GetState() == NetCommData::kConnected && host.GetNodeCount() == 2 && client.GetNodeCount() == 2;
    });
  }
  ~FaultyClient() {
    client.Exit();
    host.Exit();
  }
  FaultyClient(const FaultyClient&) = delete;
  FaultyClient& operator=(const FaultyClient&) = delete;

  // The client sends the text as a datagram (stream false) or on its stream.
  void Send(const std::string& text, bool stream) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    client.Data().transport->Send(bytes.data(), bytes.size(), nullptr, stream, stream ? 1 : 0, -1, true);
    client.Data().transport->Flush(0);
  }
  // Every text the host has received so far, with when it was taken.
  void Collect() {
    std::uint8_t buffer[2048];
    std::size_t length = sizeof buffer;
    while (host.Data().transport->Receive(buffer, &length, nullptr) != Flitwire::Interface::kNothingWaiting) {
      received.push_back({std::string(buffer, buffer + length), Clock::now()});
      length = sizeof buffer;
    }
  }
  const Clock::time_point* TimeOf(const std::string& text) const {
    for (const auto& got : received)
      if (got.text == text) return &got.at;
    return nullptr;
  }

  struct Received {
    std::string text;
    Clock::time_point at;
  };
  SessionClockStub clock;
  LinkRegistration<VidManService> clockLink{clock};
  NetComm host;
  NetComm client;
  std::string refusal;
  bool joined = false;
  std::vector<Received> received;
};

TEST(NetFaultsVariable, LossOneDropsEveryDatagramWhileStreamsStillArrive) {
  FaultyClient session("loss=1,seed=7");
  ASSERT_EQ(session.refusal, "");
  ASSERT_TRUE(session.joined);
  ASSERT_NE(session.client.Data().faultLink, nullptr);
  for (int n = 0; n < 20; ++n) session.Send("D" + std::to_string(n), false);
  session.Send("S-after", true);
  ASSERT_TRUE(WaitUntil([&] {
    session.Collect();
    return session.TimeOf("S-after") != nullptr;
  }));
  // The stream message came after the datagrams; give a late one time still.
  WaitUntil([] { return false; }, 0.3);
  session.Collect();
  for (int n = 0; n < 20; ++n) EXPECT_EQ(session.TimeOf("D" + std::to_string(n)), nullptr) << n;
  EXPECT_GE(session.client.Data().faultLink->lost, 20);
}

TEST(NetFaultsVariable, LatencyHoldsEachDatagramBackThatLong) {
  constexpr double kLatency = 0.3;
  FaultyClient session("latency=300,jitter=0,seed=3");
  ASSERT_EQ(session.refusal, "");
  ASSERT_TRUE(session.joined);
  std::vector<Clock::time_point> sentAt;
  for (int n = 0; n < 5; ++n) {
    sentAt.push_back(Clock::now());
    session.Send("D" + std::to_string(n), false);
  }
  ASSERT_TRUE(WaitUntil([&] {
    session.Collect();
    for (int n = 0; n < 5; ++n)
      if (session.TimeOf("D" + std::to_string(n)) == nullptr) return false;
    return true;
  }));
  for (int n = 0; n < 5; ++n) {
    const std::chrono::duration<double> taken = *session.TimeOf("D" + std::to_string(n)) - sentAt[n];
    EXPECT_GE(taken.count(), kLatency - 0.001) << n;
  }
}

}  // namespace
