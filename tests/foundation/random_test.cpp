/*
 * Draws from the table-based Random and the seeded RandGenerator and checks exact states, ranges
 * and repeatability. Random hands out entries of tables that Fill builds from a seed and moves one
 * shared position along with each draw, so the order of calls in a test decides what the later
 * expectations see.
 */
#include "foundation/base/random.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/base/randgenerator.h"

namespace {

TEST(RandomTest, TablesHoldZerosUntilFilled) {
  Random fresh;
  EXPECT_EQ(fresh.NextUnit(), 0.0f);
  EXPECT_EQ(fresh.NextSigned(), 0.0f);
  // Next works from the counters alone: it steps the mixing state, (state +
  // 2) * 0x35ABD modulo 2^32, and takes one table entry.
  fresh.Next();
  EXPECT_EQ(fresh.mixState, 0x0006B57Au);
  // NextUnit, NextSigned and Next have each moved the same position by one, which makes 3.
  EXPECT_EQ(fresh.position, 3u);
  fresh.Next();
  EXPECT_EQ(fresh.mixState, 0x8135948Cu);
  EXPECT_EQ(fresh.position, 4u);
  const float bound = (16.0f + 0.5f) * 0.35355338f;
  EXPECT_LE(std::fabs(fresh.NextGaussian()), bound);
}

TEST(RandomTest, TableDrawsWrapAfter256AndStayInRange) {
  Random r;
  r.Fill(1234, 99);
  std::vector<float> first;
  for (int i = 0; i < 256; ++i) {
    first.push_back(r.NextUnit());
    EXPECT_GE(first.back(), 0.0f);
    EXPECT_LE(first.back(), 1.0f);
  }
  // The position is back at its first entry after 256 draws, so the second round must repeat the
  // first value for value.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(r.NextUnit(), first[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 256; ++i) {
    const float s = r.NextSigned();
    EXPECT_GE(s, -1.0f);
    EXPECT_LE(s, 1.0f);
  }
}

TEST(RandomTest, SameSeedSameTables) {
  Random a, b;
  a.Fill(77, 1);
  // The second argument differs while both tables must agree, so they may depend only on the
  // first.
  b.Fill(77, 2);
  EXPECT_EQ(a.unit, b.unit);
  EXPECT_EQ(a.signedUnit, b.signedUnit);
  b.Fill(78, 2);
  EXPECT_NE(a.unit, b.unit);
}

TEST(RandomTest, GaussianIsBoundedAndRoughlyStandard) {
  Random r;
  r.Fill(5, 5);
  const float bound = (16.0f + 0.5f) * 0.35355338f;
  double sum = 0.0, squares = 0.0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const float g = r.NextGaussian();
    ASSERT_LE(std::fabs(g), bound);
    sum += g;
    squares += static_cast<double>(g) * g;
  }
  const double mean = sum / kDraws;
  EXPECT_NEAR(mean, 0.0, 0.1);
  EXPECT_NEAR(squares / kDraws - mean * mean, 1.0, 0.2);
}

TEST(RandGeneratorTest, SeededSequenceRepeatsAndCoversTheRange) {
  RandGenerator a, b;
  a.Seed(42);
  b.Seed(42);
  // Each starts at the opposite end of the range, so the draws themselves must reach 0 and kMax.
  int lowest = RandGenerator::kMax, highest = 0;
  for (int i = 0; i < 100000; ++i) {
    const int x = a.Next();
    ASSERT_EQ(x, b.Next());
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, RandGenerator::kMax);
}

}  // namespace
