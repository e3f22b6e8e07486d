// The caution's arithmetic: how much a car endangers the track, the
// segments' flags and their messages, and the frozen order a slow car
// falls back in.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "racecontrol/caution/frozenorder.h"
#include "racecontrol/caution/incidentdanger.h"
#include "racecontrol/caution/segmentflags.h"

namespace {

TEST(IncidentDanger, SlowStoppedOffTrackAndSpinningCars) {
  struct Case {
    const char* name;
    CarHazard car;
    bool slow;
    float danger;
  };
  // On a straight with a reference speed of 90 m/s a car is slow below 30.
  const float straight = std::max(90.0f - 60.0f, 0.21f * 90.0f);
  // The threshold is max(90 - 60, 0.21 * 90) = max(30, 18.9) = 30, and a car at exactly 30 is not
  // slow. At 15 the shortfall is 1 - (15 / 30)^2 = 0.75, which scales the 0.3 and 0.1 parts but
  // not the 0.05: 0.225 + 0.075 + 0.05 = 0.35. A negative threshold, as in the pit box, lets a car
  // stand still without being slow; only rolling back faster than 1 m/s counts.
  const Case cases[] = {
      {"stopped on the racing line", {straight, 1.0f, 0.0f}, true, 0.45f},
      {"at the slow speed", {straight, 1.0f, 30.0f}, false, 0.0f},
      {"half the slow speed", {straight, 1.0f, 15.0f}, true, 0.3f * 0.75f + 0.1f * 0.75f + 0.05f},
      {"driven away: the speed term alone", {straight, 1.0f, 15.0f, false, true}, true, 0.3f * 0.75f},
      {"stopped off the track", {straight, 1.0f, 0.0f, true}, true, 0.15f},
      {"in its pit box, standing", {-1.0f, 0.05f, 0.0f}, false, 0.0f},
      {"in its pit box, rolling back", {-1.0f, 0.05f, -2.0f}, true, 0.3f * 0.05f + 0.1f + 0.05f * 0.05f},
      {"spinning at speed", {straight, 1.0f, 40.0f, false, false, true, 0.5f}, false, 0.5f},
      {"spinning off the track", {straight, 1.0f, 40.0f, true, false, true, 0.5f}, false, 0.5f * 0.67f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked separately from the danger, because a spinning car at 40 m/s is dangerous without
    // being slow.
    EXPECT_EQ(IsSlow(c.car), c.slow);
    EXPECT_NEAR(CarDanger(c.car), c.danger, 1e-5f);
  }
}

TEST(IncidentDanger, NoCarMovingForwardsIsSlowInTheFirstSecondsOfGreen) {
  struct Case {
    float sinceGreen;
    float slowBelow;
  };
  // The first three points lie on the line -10 + 4 * t, so the threshold is negative until 2.5 s.
  // Later it stays at the full 30 it was given.
  const Case cases[] = {{0.0f, -10.0f}, {2.5f, 0.0f}, {5.0f, 10.0f}, {19.9f, 30.0f}, {25.0f, 30.0f}};
  for (const Case& c : cases) EXPECT_NEAR(EasedSlowSpeed(30.0f, c.sinceGreen), c.slowBelow, 1e-4f) << c.sinceGreen;
  EXPECT_FALSE(IsSlow({EasedSlowSpeed(30.0f, 2.4f), 1.0f, 0.01f}));
}

TEST(SegmentFlags, IndexesClampAndWrap) {
  // Five segments of 200 m.
  const float perMetre = 5.0f / 1000.0f;
  struct Case {
    float distance;
    std::int32_t at;
    std::int32_t before;
  };
  // With 0.005 segments per metre, 199 m gives 0.995 and stays in segment 0, while 200 m starts
  // segment 1. A distance of 5000 m would give 25 and is held at 4; a negative one is held at 0.
  // The segment before 0 wraps round to 4.
  const Case cases[] = {{0.0f, 0, 4}, {199.0f, 0, 4}, {200.0f, 1, 0}, {999.0f, 4, 3}, {5000.0f, 4, 3}, {-50.0f, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(segmentflags::IndexAt(c.distance, perMetre, 5), c.at);
    EXPECT_EQ(segmentflags::IndexBefore(segmentflags::IndexAt(c.distance, perMetre, 5), 5), c.before);
  }
  // Without segments there is no valid index, so a caller must check for -1 before using it on a
  // list.
  EXPECT_EQ(segmentflags::IndexAt(10.0f, 0.0f, 0), -1);
}

TEST(SegmentFlags, WorstFlagOfARange) {
  const std::vector<std::int32_t> flags = {0, 2, 8, 0, 3, 2};
  struct Case {
    std::int32_t first, last, worst;
  };
  // The ranking is not numeric: 8 outranks 2, but 3 outranks 8, as the whole range shows. A
  // reversed or negative range gives 0, and an end past the list is cut to its last entry, so 4 to
  // 99 looks at segments 4 and 5.
  const Case cases[] = {{0, 0, 0}, {0, 1, 2}, {1, 2, 8}, {0, 5, 3}, {5, 5, 2}, {3, 2, 0}, {-1, -1, 0}, {4, 99, 3}};
  for (const Case& c : cases) EXPECT_EQ(segmentflags::WorstFlag(flags, c.first, c.last), c.worst) << c.first;
}

TEST(SegmentFlags, TwentyFlaggedSegmentsGoOutAsSixteenAndFour) {
  std::vector<std::int32_t> flags(30, 0);
  for (std::size_t i = 0; i < 20; ++i) flags[i + 5] = 2;
  const auto records = segmentflags::PackEntries(flags, 16);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size(), 16u);
  EXPECT_EQ(records[1].size(), 4u);
  // An entry is segment * 64 + flag, so segment 5 with flag 2 is 322. The flag has to stay below
  // 64 or it would change the segment number. The flagged segments run from 5 to 24, which makes
  // the last entry of the second list 24 * 64 + 2 = 1538.
  EXPECT_EQ(records[0][0], 5 * 64 + 2);
  EXPECT_EQ(records[1][3], 24 * 64 + 2);
  // A clear track: one empty list.
  const auto clear = segmentflags::PackEntries(std::vector<std::int32_t>(30, 0), 16);
  ASSERT_EQ(clear.size(), 1u);
  EXPECT_TRUE(clear[0].empty());
}

// Three cars frozen 100 m apart on lap 5 of a 1000 m lap: A leads B leads C.
class FrozenOrderTest : public ::testing::Test {
 protected:
  FrozenOrderTest() {
    order.Add(kA, 5300.0);
    order.Add(kB, 5200.0);
    order.Add(kC, 5100.0);
    // Starts equal to the frozen distances, so no car has passed another until a test moves one.
    now = {{kA, 5300.0}, {kB, 5200.0}, {kC, 5100.0}};
  }
  std::vector<std::int32_t> Ids() const {
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < order.count; ++n) ids.push_back(order.entries[static_cast<std::size_t>(n)].slotId);
    return ids;
  }
  FrozenOrder::DistanceOf Now() {
    // Reads the map when it is called, so later changes to it are seen. An id the map lacks would
    // be added at distance 0.
    return [this](std::int32_t id) { return now[id]; };
  }
  static constexpr std::int32_t kA = 7, kB = 8, kC = 9;
  FrozenOrder order;
  std::map<std::int32_t, double> now;
};

TEST_F(FrozenOrderTest, ASlowCarFallsBehindTheCarsThatPassedIt) {
  // B has stopped; C has gone by it (C is now ahead of B on the road).
  now[kB] = 5210.0;
  now[kC] = 5230.0;
  // C at 5230 has passed B at 5210, while A at 5300 is still ahead of it, so B drops one place
  // only. Its new distance is halfway between C's frozen 5100 and A's frozen 5300 less a lap:
  // (5100 + 4300) / 2 = 4700.
  order.FallBack(order.Find(kB), Now(), 1000.0f);
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{kA, kC, kB}));
  // B's stored distance moved back between C and the lap-earlier A.
  EXPECT_DOUBLE_EQ(order.entries[2].distance, 4700.0);
}

TEST_F(FrozenOrderTest, NobodyPassedNothingMoves) {
  now[kB] = 5201.0;
  order.FallBack(order.Find(kB), Now(), 1000.0f);
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{kA, kB, kC}));
}

TEST_F(FrozenOrderTest, ALapLengthOfZeroOrOneCarChangesNothing) {
  // The same positions that move B when the lap is 1000 m, so here only the lap length can hold
  // the order still.
  now[kB] = 5210.0;
  now[kC] = 5230.0;
  for (const float lap : {0.0f, -5.0f}) {
    order.FallBack(order.Find(kB), Now(), lap);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{kA, kB, kC}));
  }
  FrozenOrder single;
  single.Add(kA, 10.0);
  // The lap length is valid here; with no other car to fall behind, the stored distance must stay
  // at 10 although the car is now at 5300.
  single.FallBack(0, Now(), 1000.0f);
  EXPECT_EQ(single.entries[0].distance, 10.0);
}

TEST_F(FrozenOrderTest, PruningKeepsTheOrder) {
  order.RemoveIf([](std::int32_t id) { return id == kB; });
  EXPECT_EQ(Ids(), (std::vector<std::int32_t>{kA, kC}));
  EXPECT_EQ(order.Find(kB), -1);
}

}  // namespace
