// Two cars' boxes on the ground plane, and the count the race watch keeps of
// the moments they overlap and of the pairs that stay overlapped.
#include "menus/caroverlaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kQuarterTurn = 1.5707963f;

CarBox Car(std::int32_t id, float x, float z, float yaw = 0.0f) { return {id, x, z, yaw, 4.0f, 2.0f}; }

TEST(CarOverlapsTest, BoxesOverlapOnlyWhereTheyShareArea) {
  struct Case {
    const char* name;
    CarBox other;
    bool overlap;
  };
  const Case cases[] = {
      {"nose to tail, 0.1 m apart", Car(1, 0.0f, 4.1f), false},
      {"nose into tail by 0.1 m", Car(1, 0.0f, 3.9f), true},
      {"touching nose to tail", Car(1, 0.0f, 4.0f), false},
      {"side by side, 0.1 m apart", Car(1, 2.1f, 0.0f), false},
      {"side by side, rubbing", Car(1, 1.9f, 1.0f), true},
      {"same place", Car(1, 0.0f, 0.0f), true},
      // Turned across: its half length reaches 2 m sideways.
      {"across, 2.9 m beside", Car(1, 2.9f, 0.0f, kQuarterTurn), true},
      {"across, 3.1 m beside", Car(1, 3.1f, 0.0f, kQuarterTurn), false},
      // Turned by 45 degrees beside the car's corner: the boxes' own axes
      // separate them although the centres are near.
      {"diagonal off the corner", Car(1, 2.9f, 3.9f, 0.785398f), false},
      {"diagonal into the side", Car(1, 2.2f, 0.0f, 0.785398f), true},
  };
  const CarBox car = Car(0, 0.0f, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BoxesOverlap(car, c.other), c.overlap);
    EXPECT_EQ(BoxesOverlap(c.other, car), c.overlap);
  }
}

TEST(CarOverlapsTest, CountsMomentsAndRunsLongerThanHalfASecond) {
  OverlapCount count;
  const std::vector<CarBox> apart = {Car(3, 0.0f, 0.0f), Car(7, 0.0f, 10.0f), Car(9, 5.0f, 0.0f)};
  const std::vector<CarBox> touching = {Car(3, 0.0f, 0.0f), Car(7, 0.0f, 3.0f), Car(9, 5.0f, 0.0f)};
  EXPECT_TRUE(count.Sample(apart, 0.025).empty());
  // 20 steps of 0.025 s: half a second, not longer.
  for (int k = 0; k < 20; ++k) EXPECT_TRUE(count.Sample(touching, 0.025).empty());
  EXPECT_EQ(count.Moments(), 20);
  EXPECT_EQ(count.LongRuns(), 0);
  const auto grown = count.Sample(touching, 0.025);
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_EQ(grown[0].first, 3);
  EXPECT_EQ(grown[0].second, 7);
  EXPECT_EQ(count.LongRuns(), 1);
  // Staying together adds moments, not runs; parting ends the run.
  count.Sample(touching, 0.025);
  EXPECT_EQ(count.LongRuns(), 1);
  count.Sample(apart, 0.025);
  EXPECT_NEAR(count.LongestRun(), 0.55, 1e-9);
  for (int k = 0; k < 20; ++k) count.Sample(touching, 0.025);
  EXPECT_EQ(count.LongRuns(), 1) << "a new run starts from nothing";
  EXPECT_EQ(count.Moments(), 42);
  count.Reset();
  EXPECT_EQ(count.Moments(), 0);
  EXPECT_EQ(count.LongestRun(), 0.0);
}

TEST(CarOverlapsTest, HalfSecondFramesCountTwoInARowAsLong) {
  OverlapCount count;
  const std::vector<CarBox> touching = {Car(1, 0.0f, 0.0f), Car(2, 1.0f, 1.0f)};
  EXPECT_TRUE(count.Sample(touching, 0.5).empty());
  EXPECT_EQ(count.Sample(touching, 0.5).size(), 1u);
}

}  // namespace
