// The host's bandwidth allocator: rate conversions and tiers, the stored
// location of each slot, and the per-client decision (forced records at
// once, bursts, nearest cars first, full form then summaries, never the
// same location twice, the pace restarting with each location sent).
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game.h"
#include "app/motionsummary.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/bandwidthallocator.h"
#include "net/session/bandwidthrates.h"
#include "net/session/netcomm.h"
#include "net/session/netlinksession.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "net/support/fakelinksession.h"

namespace {

using VSM = VehicleStateMessage;

constexpr std::int32_t kClient = 1;
constexpr std::int32_t kOther = 2;
constexpr std::int32_t kSession = 4;

VehicleMessage Location(std::int32_t slot, float time, const Vector3& position, int session = kSession) {
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(0, 0, 9, VSM::kFullLength, slot, session);
  record.time = time;
  record.sourceNode = kOther;
  VSM::SetPosition(record, position);
  return record;
}

VehicleMessage Event(std::int32_t source, int delivery, int cls = 1) {
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(cls, delivery, 3, 4, 255, kSession);
  record.sourceNode = source;
  return record;
}

// A host with cars in slots 10.. owned by kOther, 10 m apart along z, and
// one client downloading at 50 kbit/s (4800 bytes/s, tier 2) unless told.
struct Host {
  explicit Host(int cars = 5, std::int32_t clientKbps = 50) {
    for (int n = 0; n < cars; ++n) {
      session.kind[static_cast<std::size_t>(10 + n)] = 2;
      session.owner[static_cast<std::size_t>(10 + n)] = kOther;
    }
    allocator.Reset(10000);
    allocator.SetNodeRate(kClient, clientKbps);
    allocator.ComputeShares(1, 9999);
    session.realTime = 1.0;  // counters full
    allocator.BeginFrame();
  }
  // One frame of `seconds` with each car's newest location submitted.
  void Frame(double seconds, bool newLocations) {
    session.realTime += seconds;
    session.clock += seconds;
    allocator.BeginFrame();
    for (std::int32_t slot = 10; slot < 105 && session.kind[static_cast<std::size_t>(slot)] >= 0; ++slot) {
      if (newLocations)
        allocator.Submit(Location(slot, static_cast<float>(session.clock), {0.0f, 0.0f, 10.0f * (slot - 9)}));
      allocator.AddSlot(slot, session.owner[static_cast<std::size_t>(slot)]);
    }
  }
  std::vector<VehicleMessage> SentTo(std::int32_t node) const {
    std::vector<VehicleMessage> out;
    for (const auto& [to, record] : session.sent)
      if (to == node) out.push_back(record);
    return out;
  }
  FakeLinkSession session;
  BandwidthAllocator allocator{session};
  const Vector3 camera{0.0f, 0.0f, 0.0f};
};

}  // namespace

TEST(BandwidthAllocatorTest, RatesToBytesPerSecond) {
  struct Case {
    std::int32_t kbps;
    std::int32_t upload;
    std::int32_t download;
  };
  const Case cases[] = {
      {56, 5018, 5376},
      {39, 3245, 3494},         // 0.65 and 0.7
      {40, 3584, 3840},         // 0.7 and 0.75
      {78, 6989, 7488},
      {79, 7584, 8090},         // 0.75 and 0.8
      {3906, 374976, 399974},
      {3907, 400077, 425082},   // 0.8 and 0.85
      {0x400000 + 56, 5018, 5376},  // only the low 22 bits count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UploadBytesPerSecond(c.kbps), c.upload) << c.kbps;
    EXPECT_EQ(RateToBytesPerSecond(c.kbps), c.download) << c.kbps;
  }
}

TEST(BandwidthAllocatorTest, TiersBurstsAndPriorityStepsByRate) {
  struct Case {
    std::int32_t kbps;
    int tier;
    float period;
    int step;
  };
  const Case cases[] = {
      {14, 0, 1.0f / 6.0f, 42},   {28, 1, 1.0f / 8.0f, 25},   {50, 2, 1.0f / 12.0f, 25},
      {100, 3, 1.0f / 14.0f, 16}, {200, 4, 1.0f / 16.0f, 14}, {1000, 5, 1.0f / 64.0f, 12},
      {5000, 5, 1.0f / 64.0f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kbps);
    const std::int32_t rate = RateToBytesPerSecond(c.kbps);
    EXPECT_EQ(BandwidthAllocator::Tier(rate), c.tier);
    EXPECT_FLOAT_EQ(BandwidthAllocator::BurstPeriod(rate), c.period);
    EXPECT_EQ(BandwidthAllocator::PriorityStep(rate), c.step);
  }
}

TEST(BandwidthAllocatorTest, ClientUpdateIntervalFromTheLinks) {
  EXPECT_FLOAT_EQ(VehicleUpdateIntervalFor(true, 14, 14, 8), 0.01f);
  // 14 kbit/s host download among 4 nodes: under 4 updates a second.
  EXPECT_FLOAT_EQ(VehicleUpdateIntervalFor(false, 5000, 14, 4), 0.25f);
  // LAN: as often as 35 a second.
  EXPECT_FLOAT_EQ(VehicleUpdateIntervalFor(false, 5000, 5000, 33), 1.0f / 35.0f);
  // 64 kbit/s up: 5734 x 0.7 / 104 = 38.59 a second, eased above 6:
  // (38.59 - 6) x 0.8 + 6 = 32.08.
  EXPECT_NEAR(VehicleUpdateIntervalFor(false, 64, 5000, 2), 1.0f / 32.075f, 1e-4f);
}

TEST(BandwidthAllocatorTest, WhichLocationIsKept) {
  struct Case {
    const char* name;
    float second;
    int session;
    float kept;
  };
  const Case cases[] = {
      {"newer replaces", 101.0f, kSession, 101.0f},
      {"older is ignored", 97.0f, kSession, 100.0f},
      {"6 s older: the clock went back", 94.0f, kSession, 94.0f},
      {"another session replaces", 90.0f, kSession + 1, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    EXPECT_EQ(host.allocator.Location(10), nullptr);
    host.allocator.Submit(Location(10, 100.0f, {1.0f, 2.0f, 3.0f}));
    host.allocator.Submit(Location(10, c.second, {4.0f, 5.0f, 6.0f}, c.session));
    ASSERT_NE(host.allocator.Location(10), nullptr);
    EXPECT_FLOAT_EQ(host.allocator.Location(10)->time, c.kept);
  }
}

TEST(BandwidthAllocatorTest, SummariesAndCompactRecordsAreExpandedIntoTheFullForm) {
  Host host;
  VehicleMessage full = Location(10, 100.0f, {12.5f, 3.0f, -40.0f});
  VSM::PackLinearVelocity(full, {10.0f, -0.5f, 20.0f});
  const VehicleMessage summary = BandwidthAllocator::CompactLocation(full);
  EXPECT_EQ(summary.Length(), 14);
  EXPECT_EQ(summary.Type(), 32 - 8);
  host.allocator.Submit(summary);
  const VehicleMessage* kept = host.allocator.Location(10);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Length(), VSM::kFullLength);
  EXPECT_NEAR(VSM::GetPosition(*kept).x, 12.5f, 1.0f / 64.0f);
  EXPECT_NEAR(VSM::UnpackLinearVelocity(*kept).y, -0.5f, 0.05f);
  VehicleMessage compact = Location(11, 100.0f, {7.0f, 1.0f, 2.0f});
  VSM::Compact(compact);
  host.allocator.Submit(compact);
  ASSERT_NE(host.allocator.Location(11), nullptr);
  EXPECT_NEAR(VSM::GetPosition(*host.allocator.Location(11)).x, 7.0f, 1.0f / 64.0f);
}

TEST(BandwidthAllocatorTest, AnAllowanceOf100SendsOneFullLocationThenSummaries) {
  Host host(6);
  host.Frame(0.1, true);
  // 4800 x 0.1 = 480 bytes, the burst's +30, less what was booked.
  host.allocator.Charge(kClient, 410);
  host.allocator.SendToNode(kClient, 255, 255, &host.camera, 9999, 9999);
  const std::vector<VehicleMessage> sent = host.SentTo(kClient);
  ASSERT_EQ(sent.size(), 4u);
  // Nearest the camera first: the first in full form, then summaries.
  EXPECT_EQ(sent[0].SlotId(), 10);
  EXPECT_EQ(sent[0].Length(), VSM::kFullLength);
  for (std::size_t i = 1; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].SlotId(), static_cast<int>(10 + i));
    EXPECT_EQ(sent[i].Length(), 14);
    EXPECT_TRUE(MotionSummary::IsSummaryRecord(sent[i]));
  }
  // 100 - 44 - 3 x 20 = -4 is carried over.
  EXPECT_NEAR(host.allocator.Balance(kClient), -4.0f, 0.5f);
  EXPECT_EQ(host.allocator.LastOrder().size(), 6u);
}

TEST(BandwidthAllocatorTest, ALocationGoesOnceAndThePaceRestartsWithIt) {
  // 1000 kbit/s: a burst every 1/64 s, a priority step of 12/256 s.
  Host host(2, 1000);
  const auto serve = [&host] { host.allocator.SendToNode(kClient, 255, 255, &host.camera, 9999, 9999); };
  host.Frame(0.02, true);
  serve();
  EXPECT_EQ(host.SentTo(kClient).size(), 2u);
  EXPECT_TRUE(host.allocator.SentTo(10, kClient));
  EXPECT_EQ(host.allocator.Counter(10, kClient), 0);
  // No new location: nothing more, however long the client waits.
  for (int frame = 0; frame < 20; ++frame) {
    host.Frame(0.02, false);
    serve();
  }
  EXPECT_EQ(host.SentTo(kClient).size(), 2u);
  // A new location after that wait goes at once.
  host.Frame(0.02, true);
  serve();
  EXPECT_EQ(host.SentTo(kClient).size(), 4u);
  // The next ones only when the step has passed since the last one sent:
  // about 5/256 s a frame.
  host.Frame(0.02, true);
  serve();
  host.Frame(0.02, true);
  serve();
  EXPECT_EQ(host.SentTo(kClient).size(), 4u);
  EXPECT_GE(host.allocator.Counter(10, kClient), 10);
  EXPECT_LT(host.allocator.Counter(10, kClient), 12);
  host.Frame(0.02, true);
  serve();
  EXPECT_EQ(host.SentTo(kClient).size(), 6u);
}

TEST(BandwidthAllocatorTest, ForcedRecordsGoAtOnceOthersWaitForTheBurst) {
  Host host(0);
  host.Frame(0.01, false);
  host.allocator.Submit(Event(kOther, VehicleMessage::kForced));
  host.allocator.Submit(Event(kClient, VehicleMessage::kForced));  // the client's own: not echoed
  host.allocator.Submit(Event(kOther, 0));
  host.allocator.Submit(Event(kClient, 0));
  host.allocator.SendToNode(kClient, 255, 255, nullptr, 9999, 9999);
  std::vector<VehicleMessage> sent = host.SentTo(kClient);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Delivery(), VehicleMessage::kForced);
  // The burst comes once 1/12 s has passed.
  for (int frame = 0; frame < 8 && host.SentTo(kClient).size() == 1; ++frame) {
    host.Frame(0.01, false);
    host.allocator.SendToNode(kClient, 255, 255, nullptr, 9999, 9999);
  }
  sent = host.SentTo(kClient);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].Delivery(), 0);
  EXPECT_EQ(sent[1].sourceNode, kOther);
}

TEST(BandwidthAllocatorTest, TheClientsOwnCarAndCarsInTheGarageComeLast) {
  Host host(3);
  host.session.owner[11] = kClient;  // the client's own car is never sent back
  host.session.garage[10] = true;    // 10 m away, but standing in its garage: x 16
  host.Frame(0.1, true);
  host.allocator.SendToNode(kClient, 11, 11, nullptr, 9999, 9999);
  const std::vector<VehicleMessage> sent = host.SentTo(kClient);
  ASSERT_EQ(sent.size(), 2u);
  // From the client's own car at 20 m: slot 12 at 30 m (100), slot 10 at
  // 10 m in its garage (1600).
  EXPECT_EQ(sent[0].SlotId(), 12);
  EXPECT_EQ(sent[1].SlotId(), 10);
}

// What the host's session tells the allocator about the caution line comes
// from race control's line order, only while the full-course yellow is on.
TEST(AllocatorCautionLeader, IsTheCarTheSlotFollowsInRaceControlsLineUnderAFullCourseYellow) {
  NetComm net;
  DynMan cars;
  LinkRegistration<DynMan> carsLink{cars};
  for (const std::int32_t id : {3, 7, 9}) cars.GetSlot(id)->entry.slotId = id;
  Steward steward;
  LinkRegistration<Steward> stewardLink{steward};
  steward.lineOrder.second.entries[0] = {.slotId = 3, .followed = DynMan::kSafetyCarId, .value = 0.0f};
  steward.lineOrder.second.entries[1] = {.slotId = 7, .followed = 3, .value = 0.0f};
  steward.lineOrder.second.count = 2;
  const std::int32_t savedPhase = game.sessionPhase;
  AllocatorSession& session = *net.Data().linkSession;
  struct Case {
    std::int32_t phase;
    std::int32_t slot;
    std::int32_t leader;
  };
  const Case cases[] = {
      {Steward::kFullCourseYellow, 7, 3},  {Steward::kFullCourseYellow, 3, DynMan::kSafetyCarId},
      {Steward::kFullCourseYellow, 9, DynMan::kSafetyCarId}, {Steward::kFullCourseYellow, 200, DynMan::kSafetyCarId},
      {Steward::kGreenFlag, 7, -1},        {Steward::kFormationLap, 7, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << ", slot " << c.slot);
    game.sessionPhase = c.phase;
    EXPECT_EQ(session.CautionLeader(c.slot), c.leader);
  }
  game.sessionPhase = savedPhase;
}
