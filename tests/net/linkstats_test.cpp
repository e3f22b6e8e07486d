// Link statistics: latency estimates from the ring of message ages, the
// window round the game clock that received times are held to, the rates,
// and the smoothing weight a slot's link gives its springs.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/messages/vehiclemessage.h"
#include "net/session/linkstats.h"
#include "net/support/fakelinksession.h"

namespace {

constexpr std::int32_t kNode = 5;

VehicleMessage RecordFrom(std::int32_t node, float time, int delivery = 0, int cls = 1, int type = 2, int slot = 255) {
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(cls, delivery, type, 10, slot, 1);
  record.time = time;
  record.sourceNode = node;
  return record;
}

// Feeds one sample per probe interval: records of the given ages arriving
// at the fake clock.
void FeedAges(LinkStats& stats, FakeLinkSession& session, const std::vector<float>& ages) {
  for (float age : ages) {
    stats.Step(0.6f);
    VehicleMessage record = RecordFrom(kNode, static_cast<float>(session.clock) - age);
    stats.OnReceive(record, static_cast<float>(session.clock));
  }
}

}  // namespace

TEST(LinkStatsTest, EstimatesFromTheMiddleOfTheSortedSamples) {
  struct Case {
    const char* name;
    std::vector<float> ages;
    float estimate;
    bool full;
  };
  const Case cases[] = {
      // Five samples: k = 1, the middle one of the sorted five.
      {"five", {0.05f, 0.3f, 0.1f, 0.2f, 0.15f}, 0.15f, false},
      // Sixteen: k = 5, the mean of sorted samples 5 to 9 (50..90 ms).
      {"sixteen",
       {0.15f, 0.0f, 0.14f, 0.01f, 0.13f, 0.02f, 0.12f, 0.03f, 0.11f, 0.04f, 0.1f, 0.05f, 0.09f, 0.06f, 0.08f, 0.07f},
       0.07f,
       true},
      {"one", {0.4f}, 0.4f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLinkSession session;
    LinkStats stats(session);
    FeedAges(stats, session, c.ages);
    float estimate = 0.0f;
    EXPECT_EQ(stats.GetLatency(kNode, estimate, false), c.full);
    EXPECT_NEAR(estimate, c.estimate, 0.0015f);
    // Requiring a full ring refuses anything less.
    EXPECT_EQ(stats.GetLatency(kNode, estimate, true), c.full);
    if (!c.full) {
      EXPECT_FLOAT_EQ(estimate, LinkStats::kUnknownLatency);
    }
  }
}

TEST(LinkStatsTest, FullRingEstimateIsCachedUntilTheNextSample) {
  FakeLinkSession session;
  LinkStats stats(session);
  FeedAges(stats, session, std::vector<float>(16, 0.2f));
  float estimate = 0.0f;
  ASSERT_TRUE(stats.GetLatency(kNode, estimate, true));
  EXPECT_NEAR(estimate, 0.2f, 0.001f);
  // Faster than the probe interval: no sample, the cached value stays.
  VehicleMessage quick = RecordFrom(kNode, static_cast<float>(session.clock) - 1.0f);
  stats.OnReceive(quick, static_cast<float>(session.clock));
  ASSERT_TRUE(stats.GetLatency(kNode, estimate, true));
  EXPECT_NEAR(estimate, 0.2f, 0.001f);
  // Nine new samples of 1 s reach into the middle of the ring: 2 x 0.2 and
  // 3 x 1.0 of the sorted samples 5 to 9.
  FeedAges(stats, session, std::vector<float>(9, 1.0f));
  ASSERT_TRUE(stats.GetLatency(kNode, estimate, true));
  EXPECT_NEAR(estimate, 0.68f, 0.002f);
}

TEST(LinkStatsTest, ForcedRecordsAreCountedAndWindowedButNeverSampled) {
  FakeLinkSession session;
  LinkStats stats(session);
  stats.Step(0.6f);
  VehicleMessage forced = RecordFrom(kNode, static_cast<float>(session.clock) + 10.0f, VehicleMessage::kForced);
  stats.OnReceive(forced, static_cast<float>(session.clock));
  EXPECT_EQ(stats.SampleCount(kNode), 0);
  EXPECT_FLOAT_EQ(forced.time, static_cast<float>(session.clock) + 1.0f);
  stats.Step(0.5f);  // the window passes 1 s: 16 bytes in 1.1 s
  EXPECT_NEAR(stats.RecordRate(), 1.0f / 1.1f, 1e-4f);
  EXPECT_NEAR(stats.ByteRate(), 16.0f / 1.1f, 1e-3f);
}

TEST(LinkStatsTest, ReceivedTimesAreHeldToTheWindowRoundTheClock) {
  struct Case {
    float offset;
    float held;
  };
  // "Extrapolation Time" 2: from the clock - 3 s to the clock + 1 s.
  const Case cases[] = {{10.0f, 1.0f}, {0.9f, 0.9f}, {-2.9f, -2.9f}, {-40.0f, -3.0f}};
  for (const Case& c : cases) {
    FakeLinkSession session;
    LinkStats stats(session);
    VehicleMessage record = RecordFrom(kNode, static_cast<float>(session.clock) + c.offset);
    stats.OnReceive(record, static_cast<float>(session.clock));
    EXPECT_NEAR(record.time, static_cast<float>(session.clock) + c.held, 1e-4f) << c.offset;
  }
}

TEST(LinkStatsTest, AnOldRecordGivesTheLargestAgeNotANegativeOne) {
  FakeLinkSession session;
  LinkStats stats(session);
  FeedAges(stats, session, {40.0f});
  float estimate = 0.0f;
  stats.GetLatency(kNode, estimate, false);
  EXPECT_NEAR(estimate, 32.767f, 1e-3f);
  FeedAges(stats, session, {-40.0f});
  float both = 0.0f;
  stats.GetLatency(kNode, both, false);
  // Two samples: k = 1 at index 0 of the sorted pair, the -32.768 s one.
  EXPECT_NEAR(both, -32.768f, 1e-3f);
}

TEST(LinkStatsTest, OwnersOfLocalCarsAndThisMachineHaveNoLatency) {
  FakeLinkSession session;
  session.localNode = 3;
  session.owner[4] = 7;
  session.kind[4] = 1;  // an AI car of node 7
  session.owner[6] = kNode;
  session.kind[6] = 2;  // the remote car of kNode
  LinkStats stats(session);
  FeedAges(stats, session, {0.25f});
  float estimate = -1.0f;
  EXPECT_TRUE(stats.GetLatency(7, estimate, true));
  EXPECT_FLOAT_EQ(estimate, 0.0f);
  EXPECT_TRUE(stats.GetLatency(3, estimate, true));
  EXPECT_FLOAT_EQ(estimate, 0.0f);
  EXPECT_FALSE(stats.GetLatency(kNode, estimate, false));
  EXPECT_NEAR(estimate, 0.25f, 0.001f);
  EXPECT_FALSE(stats.GetLatency(208, estimate, false));
  EXPECT_FLOAT_EQ(estimate, LinkStats::kUnknownLatency);
}

TEST(LinkStatsTest, SlotWeightFromTheOwnersLatencyAndTheGap) {
  FakeLinkSession session;
  session.owner[6] = kNode;
  session.kind[6] = 2;
  LinkStats stats(session);
  const float now = static_cast<float>(session.clock);
  // Fewer than 16 samples count as a latency of 1 s.
  FeedAges(stats, session, {0.2f});
  stats.UpdateSlotWeight(6, now - 0.1f, now);
  EXPECT_NEAR(stats.SlotWeight(6), 2.0f / 1.1f, 1e-4f);
  FeedAges(stats, session, std::vector<float>(15, 0.2f));
  stats.UpdateSlotWeight(6, now - 0.1f, now);
  EXPECT_NEAR(stats.SlotWeight(6), 2.0f / 0.3f, 1e-3f);
  // No previous state: the gap counts as 1 s.
  stats.UpdateSlotWeight(6, -1e38f, now);
  EXPECT_NEAR(stats.SlotWeight(6), 2.0f / 1.2f, 1e-3f);
  // A slot without owner and no gap: weight 1.
  stats.UpdateSlotWeight(9, now, now);
  EXPECT_FLOAT_EQ(stats.SlotWeight(9), 1.0f);
}

TEST(LinkStatsTest, RemoteSlotsAgeUntilTheirNextLocation) {
  FakeLinkSession session;
  session.kind[6] = 2;
  session.kind[7] = 1;
  LinkStats stats(session);
  stats.Step(0.5f);
  stats.Step(0.25f);
  EXPECT_FLOAT_EQ(stats.SlotAge(6), 0.75f);
  EXPECT_FLOAT_EQ(stats.SlotAge(7), 0.0f);
  VehicleMessage location = RecordFrom(kNode, static_cast<float>(session.clock), 0, 0, 9, 6);
  stats.OnReceive(location, static_cast<float>(session.clock));
  EXPECT_FLOAT_EQ(stats.SlotAge(6), 0.0f);
}

TEST(LinkStatsTest, ResetRaisesExtrapolationToTheFadeThreshold) {
  FakeLinkSession session;
  session.extrapolation = 0.5f;
  session.fade = 1.5f;
  LinkStats stats(session);
  stats.Reset();
  EXPECT_FLOAT_EQ(session.extrapolation, 1.5f);
}
