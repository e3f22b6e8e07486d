// The race watch's pieces that need no running race: how long a race may
// take before the guard gives it up, the line per leader lap and the table
// at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menus/leaderlaps.h"
#include "menus/progresswatch.h"
#include "menus/racelength.h"
#include "menus/racesummary.h"

namespace {

// The guard never ends a race that its rules would still end: a timed race
// runs its time and the laps that finish it; with both limits the shorter
// race counts; without either there is no expected length.
TEST(RaceLengthTest, TheExpectedLengthFollowsTheRaceLimits) {
  struct Case {
    const char* name;
    int laps;
    double timeLimit;
    double expected;
  };
  // A 4000 m lap at a reference of 100 s (the slow pace would take 200 s).
  const Case cases[] = {
      {"3 laps", 3, 0.0, 4 * 200.0 + kGridTime},
      {"100 minutes", 0, 6000.0, 6000.0 + 3 * 200.0 + kGridTime},
      {"3 laps or 100 minutes", 3, 6000.0, 4 * 200.0 + kGridTime},
      // A lap limit is run in full whatever the time limit; only a lap limit
      // too high to be meant lets the time end the race.
      {"100 laps and 4 minutes", 100, 240.0, 101 * 200.0 + kGridTime},
      {"30000 laps or 4 minutes", 30000, 240.0, 240.0 + 3 * 200.0 + kGridTime},
      {"no limit", 0, 0.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(ExpectedRaceLength(c.laps, c.timeLimit, 4000.0, 100.0), c.expected);
  }
}

// Whatever reference lap a track's AI path claims, the guard gives a lap no
// less than the time at the slow pace and no more than at the slowest pace,
// so one bad waypoint value cannot make it wait for ever.
TEST(RaceLengthTest, TheGuardDoesNotTrustTheReferenceLap) {
  struct Case {
    const char* name;
    double referenceLap;
    double lapTime;
    bool plausible;
  };
  // A 4000 m lap: 200 s at the slow pace, 800 s at the slowest.
  const Case cases[] = {
      {"a sound reference", 300.0, 300.0, true},
      {"quicker than the slow pace", 100.0, 200.0, true},
      {"a waypoint value of -2^31", 51196908.0, 800.0, false},
      {"infinite", HUGE_VAL, 200.0, false},
      {"not a number", std::nan(""), 200.0, false},
      {"negative", -5.0, 200.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(GuardLapTime(4000.0, c.referenceLap), c.lapTime);
    EXPECT_EQ(PlausibleReferenceLap(4000.0, c.referenceLap), c.plausible);
    EXPECT_DOUBLE_EQ(ExpectedRaceLength(1, 0.0, 4000.0, c.referenceLap), 2 * c.lapTime + kGridTime);
  }
}

// A race without limits is left after twenty one-lap races at the track's
// own pace, the guard's lap time standing in for a reference that cannot be
// true.
TEST(RaceLengthTest, ARaceWithoutLimitsTakesItsLapsAtTheReferencePace) {
  struct Case {
    const char* name;
    double referenceLap;
    double length;
  };
  // A 4000 m lap: 200 s at the slow pace, 800 s at the slowest.
  const Case cases[] = {
      {"a sound reference", 90.0, 2 * 90.0 + kGridTime},
      {"slower than the slowest pace", 900.0, 2 * 800.0 + kGridTime},
      {"not a number", std::nan(""), 2 * 200.0 + kGridTime},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(OneLapRaceLength(4000.0, c.referenceLap), c.length) << c.name;
}

// A car that stands where it was when the cars were released is reported
// once the allowance has passed, one that fell away at once; a car that moved
// never is, even when it stops later.
TEST(ProgressWatchTest, OnlyCarsThatNeverGotGoingAreReported) {
  ProgressWatch watch;
  watch.Reset(1000.0);
  const auto at = [](std::int32_t id, double x, double y = 0.0) { return ProgressCar{id, x, y, 0.0}; };
  EXPECT_TRUE(watch.Update(0.0, false, {at(0, 0.0), at(1, 0.0), at(2, 0.0)}).empty());
  EXPECT_TRUE(watch.Update(10.0, true, {at(0, 0.0), at(1, 0.0), at(2, 0.0)}).empty());
  EXPECT_TRUE(watch.Update(20.0, true, {at(0, 0.0), at(1, 100.0), at(2, 0.0, -1e6)}).size() == 1u);
  EXPECT_TRUE(watch.Update(10.0 + ProgressWatch::kAllowance, true, {at(0, 1.0), at(1, 100.0)}).empty());
  const std::vector<StalledCar> late = watch.Update(11.0 + ProgressWatch::kAllowance, true, {at(0, 1.0), at(1, 100.0)});
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].id, 0);
  EXPECT_EQ(late[0].cause, StallCause::kNeverMoved);
  EXPECT_TRUE(watch.Update(100.0 + ProgressWatch::kAllowance, true, {at(0, 1.0), at(1, 100.0)}).empty());
}

// A car that moved but begins no new lap within the allowance makes no
// progress; one that keeps beginning laps is never reported.
TEST(ProgressWatchTest, ACarThatBeginsNoLapMakesNoProgress) {
  ProgressWatch watch;
  watch.Reset(300.0);
  const auto at = [](std::int32_t id, double x, double lapStart) { return ProgressCar{id, x, 0.0, 0.0, lapStart}; };
  EXPECT_TRUE(watch.Update(0.0, true, {at(0, 0.0, 0.0), at(1, 0.0, 0.0)}).empty());
  EXPECT_TRUE(watch.Update(10.0, true, {at(0, 50.0, 0.0), at(1, 50.0, 0.0)}).empty());
  EXPECT_TRUE(watch.Update(300.0, true, {at(0, 60.0, 0.0), at(1, 60.0, 250.0)}).empty());
  const std::vector<StalledCar> stuck = watch.Update(301.0, true, {at(0, 60.0, 0.0), at(1, 60.0, 250.0)});
  ASSERT_EQ(stuck.size(), 1u);
  EXPECT_EQ(stuck[0].id, 0);
  EXPECT_EQ(stuck[0].cause, StallCause::kNoLapProgress);
  EXPECT_TRUE(watch.Update(549.0, true, {at(1, 60.0, 250.0)}).empty());
}

TEST(ProgressWatchTest, ACarThatFallsAwayHasNoGround) {
  ProgressWatch watch;
  watch.Reset(1000.0);
  EXPECT_TRUE(watch.Update(0.0, true, {ProgressCar{3, 0.0, 10.0, 0.0}}).empty());
  const std::vector<StalledCar> fell = watch.Update(1.0, true, {ProgressCar{3, 20.0, std::nan(""), 0.0}});
  ASSERT_EQ(fell.size(), 1u);
  EXPECT_EQ(fell[0].cause, StallCause::kNoGround);
}

LapCar Car(int id, int laps, float crossed, float best = -1.0f, bool running = true) {
  return {id, "Car " + std::to_string(id), laps, crossed, best, running};
}

// Cars that completed a lap within one frame are taken in the order of their
// crossing times, not of their slots.
TEST(LeaderLapsTest, TheGapIsToTheNextCarOverTheLine) {
  LeaderLaps laps;
  laps.Reset(10);
  EXPECT_TRUE(laps.Update({Car(0, 0, 0.0f), Car(1, 0, 0.0f), Car(2, 0, 0.0f)}, false).empty());
  const std::vector<std::string> lines =
      laps.Update({Car(0, 0, 0.0f), Car(1, 1, 100.4f, 99.0f), Car(2, 1, 100.25f, 98.5f)}, false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Lap 1/10  leader Car 2, +0.150 s to Car 1; fastest lap 1:38.500 Car 2");
}

TEST(LeaderLapsTest, ALapsLineWaitsUntilItsGapIsKnown) {
  LeaderLaps laps;
  laps.Reset(0);
  EXPECT_TRUE(laps.Update({Car(0, 1, 95.0f, 95.0f), Car(1, 0, 0.0f)}, false).empty());
  // The leader is round again before the other car completed its lap.
  std::vector<std::string> lines = laps.Update({Car(0, 2, 185.0f, 90.0f), Car(1, 0, 0.0f)}, false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Lap 1     leader Car 0, a lap or more ahead; fastest lap 1:30.000 Car 0");
  // The race ends: the open lap gets its line.
  lines = laps.Update({Car(0, 2, 185.0f, 90.0f, false), Car(1, 0, 0.0f, -1.0f, false)}, true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Lap 2     leader Car 0, a lap or more ahead", 0), 0u) << lines[0];
}

TEST(RaceSummaryTest, TheTableShowsTimeGapGridAndTheFastestLap) {
  std::vector<SummaryCar> field = {
      {3, "Cara", "B", 1, 0.0f, 1, 97.0f, 2},
      {1, "Abel", "A", 3, 3725.5f, 3, 95.5f, 1},
      {2, "Bert", "A", 3, 3726.0f, -1, 95.25f, 1},
  };
  const std::vector<std::string> table = SummaryTable(field);
  ASSERT_EQ(table.size(), 4u);
  const auto has = [](const std::string& line, const std::string& text) {
    return line.find(text) != std::string::npos;
  };
  EXPECT_TRUE(has(table[0], "Total time") && has(table[0], "Gap") && has(table[0], "Grid")) << table[0];
  EXPECT_TRUE(has(table[1], "Abel") && has(table[1], "1:02:05.500") && has(table[1], " 3  1:35.500 ")) << table[1];
  EXPECT_TRUE(has(table[2], "Bert") && has(table[2], "+0.500 s") && has(table[2], " -  1:35.250 *")) << table[2];
  EXPECT_TRUE(has(table[3], "Cara") && has(table[3], "+2 laps") && has(table[3], "Retired")) << table[3];
}

}  // namespace
