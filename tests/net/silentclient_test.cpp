// The host's watch for a client whose car has gone silent, over real
// sockets on 127.0.0.1: a bot drives, then stops sending; the host's clock
// is driven by hand past the watch's marks (150, 300 and 310 s without a
// location) instead of waiting for them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/session/dispatcher.h"
#include "net/session/dispatchkinds.h"
#include "net/session/dispatchrecords.h"
#include "net/session/linkstats.h"
#include "net/support/relaysession.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kLanKbps = 5000;
constexpr std::int32_t kRemote = 2;

class SilentClient : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.Start(1)) << session.failure;
    slot = session.bots[0].slot;
    node = session.bots[0].link->Node();
    cars.GetSlot(slot)->entry.controlKind = kRemote;
    // The bot drives until the host has its location.
    ASSERT_TRUE(WaitUntil([&] {
      session.Frame(0.0);
      return host().Data().dispatcher->LastLocationTime(slot) >= 0.0f;
    }));
    ASSERT_EQ(host().OwnerOfSlot(slot), node);
  }
  NetComm& host() { return session.host; }
  LinkStats& link() { return *host().Data().linkStats; }
  // The bot has stopped: the host's frames go on for `seconds` more of its
  // clock, in one step.
  void Silence(float seconds) {
    link().Step(seconds);
    host().ReceiveHook();
  }
  bool Kicked() const { return session.host.Data().kickTime[static_cast<std::size_t>(node)] != NetCommData::kNotKicked; }
  bool Listed() {
    host().RebuildNodeTables(true);
    PlayerNodeInfo record;
    std::int32_t index = -1;
    return host().GetNodeInfoById(node, record, index);
  }

  RelaySession session{kLanKbps};
  DynMan cars;
  LinkRegistration<DynMan> carsLink{cars};
  std::int32_t slot = -1;
  std::int32_t node = -1;
};

TEST_F(SilentClient, TheHostKicksAfter300SecondsAndDropsTheNodeAfter310) {
  Silence(149.0f);
  EXPECT_FLOAT_EQ(link().SlotAge(slot), 149.0f);
  Silence(2.0f);  // 151 s: looked at, but a car that sent locations is left alone
  EXPECT_FALSE(Kicked());
  EXPECT_TRUE(Listed());
  Silence(148.0f);  // 299 s
  EXPECT_FALSE(Kicked());
  Silence(2.0f);  // 301 s
  EXPECT_TRUE(Kicked());
  EXPECT_TRUE(session.links.shown.Shows("Server is not receiving updates from client"));
  ASSERT_TRUE(session.bots[0].link->WaitFor([&](const VehicleMessage& record) {
    if (record.Class() != SessionKind::kSessionClass || record.Type() != SessionKind::kKickNotice) return false;
    const std::optional<KickNoticeMessage> notice = KickNoticeMessage::Read(record);
    return notice && notice->node == node && notice->reason == "Server is not receiving updates from client";
  }));
  EXPECT_TRUE(Listed());
  Silence(10.0f);  // 311 s: the kick did not take; the host drops the node itself
  EXPECT_TRUE(WaitUntil([&] { return !Listed(); }));
}

TEST_F(SilentClient, ALocationRestartsTheWatch) {
  Silence(299.0f);
  ASSERT_TRUE(WaitUntil([&] {
    session.Frame(0.0);
    return link().SlotAge(slot) < 1.0f;
  }));
  Silence(200.0f);
  EXPECT_FALSE(Kicked());
  EXPECT_TRUE(Listed());
}

TEST_F(SilentClient, ACarThatNeverSentALocationHasItsCountRestartedNotKicked) {
  // A second remote car of the same node that has never sent anything.
  constexpr std::int32_t kQuiet = 40;
  cars.GetSlot(kQuiet)->entry.controlKind = kRemote;
  session.links.cars.cars[kQuiet].controlKind = SessionCar::kRemote;
  ASSERT_LT(host().Data().dispatcher->LastLocationTime(kQuiet), 0.0f);
  link().Step(151.0f);
  EXPECT_FLOAT_EQ(link().SlotAge(kQuiet), 151.0f);
  host().ReceiveHook();
  EXPECT_FLOAT_EQ(link().SlotAge(kQuiet), 0.0f);
  link().Step(400.0f);
  host().ReceiveHook();
  EXPECT_EQ(link().SlotAge(kQuiet), 0.0f);
}

}  // namespace
