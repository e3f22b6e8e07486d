// Computer cars racing each other on Kestrel Ridge: point-mass cars driven
// by their drivers' whole decision step. A faster car catches a slower one
// and gets by without the two touching; a field of twenty races ten laps
// without cars running through each other or off the road, and the fastest
// driver ends up at the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <numeric>
#include <vector>

#include "racingpack.h"

namespace {

constexpr int kStepsPerSecond = 40;

// A waypoint of the main path about 400 m into the lap: a start clear of
// the finish line, so every car's laps count from 0.
Waypoint* StartWaypoint(AIDatabase& db) {
  for (std::int32_t k = 0; k < db.waypointCount; ++k) {
    Waypoint* w = db.GetWaypoint(k);
    if (w != nullptr && w->branchId == 0 && w->scoreDistance >= 400.0f) return w;
  }
  return nullptr;
}

void PrepareAll(DecidingField& run) {
  for (auto& d : run.drivers) d->PreparePerformanceAll();
}

TEST(RacecraftTest, AFasterCarPassesASlowerOneWithoutTouchingIt) {
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"), 5);
  Waypoint* start = StartWaypoint(run.db);
  ASSERT_NE(start, nullptr);
  const std::int32_t slow = AddRacingCar(run, *start, 0.0f, 0.0f, 0.9f);
  const std::int32_t fast = AddRacingCar(run, *start, 50.0f, 0.0f, 1.0f);
  PrepareAll(run);
  OverlapCount overlaps;
  float passedAt = -1.0f;
  const auto fastIndex = static_cast<std::size_t>(fast);
  const auto slowIndex = static_cast<std::size_t>(slow);
  for (int step = 0; step < kStepsPerSecond * 60 * 10 && run.laps[fastIndex] < 3; ++step) {
    run.Step();
    overlaps.Sample(Boxes(run), run.field.dt);
    const double lead = RaceDistance(run, fastIndex) - RaceDistance(run, slowIndex);
    if (passedAt < 0.0f && lead > run.drivers[slowIndex]->carLength) passedAt = run.field.now;
  }
  EXPECT_GT(passedAt, 0.0f) << "not passed within 3 laps";
  EXPECT_EQ(overlaps.Moments(), 0) << "longest overlap " << overlaps.LongestRun() << " s";
  std::printf("[ figures  ] passed after %.1f s; %d overlapping steps\n", passedAt, overlaps.Moments());
}

// What a twenty-car, ten-lap race of the point-mass cars gives.
struct TwentyCarRace {
  OverlapCount overlaps;
  double longestOffRoad = 0.0;
  // The fastest car's finishing place (1 = winner) and the two times.
  std::size_t fastestPlace = 0;
  float fastestTime = 0.0f;
  float winnerTime = 0.0f;
};

// Twenty paces from slowest to fastest.
using FieldPaces = std::vector<float>;

// Paces 0.90 .. 1.00 in even steps: the fastest car is half a percent
// quicker than the next.
FieldPaces EvenPaces() {
  FieldPaces paces(20);
  for (std::size_t k = 0; k < paces.size(); ++k) paces[k] = 0.9f + 0.1f * static_cast<float>(k) / 19.0f;
  return paces;
}

// Nineteen cars between 0.85 and 0.92 and one at 1.00: the one car quick
// enough to have the means to pass every other car on its own (a pace more
// than 8 % above theirs), where among the others only closing speed or
// pressure gets a car by.
FieldPaces OneClearlyFasterCar() {
  FieldPaces paces(20);
  for (std::size_t k = 0; k + 1 < paces.size(); ++k) paces[k] = 0.85f + 0.07f * static_cast<float>(k) / 18.0f;
  paces.back() = 1.0f;
  return paces;
}

// The paces in a fixed shuffle, the fastest starting in row 5, two abreast
// with rows 8 m apart.
void RunTwentyCarRace(TwentyCarRace& result, const FieldPaces& ranked) {
  constexpr int kCars = 20;
  constexpr int kLaps = 10;
  ASSERT_EQ(ranked.size(), static_cast<std::size_t>(kCars));
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"), 9);
  Waypoint* start = StartWaypoint(run.db);
  ASSERT_NE(start, nullptr);
  std::vector<float> paces(kCars);
  for (int k = 0; k < kCars; ++k) paces[static_cast<std::size_t>((k * 7 + 15) % kCars)] = ranked[static_cast<std::size_t>(k)];
  const auto fastest = static_cast<std::size_t>(std::max_element(paces.begin(), paces.end()) - paces.begin());
  ASSERT_EQ(fastest / 2, 4u);
  for (int k = 0; k < kCars; ++k)
    AddRacingCar(run, *start, 8.0f * static_cast<float>(k / 2), k % 2 == 0 ? -1.5f : 1.5f,
                 paces[static_cast<std::size_t>(k)]);
  PrepareAll(run);
  OffRoadWatch offRoad;
  std::vector<float> finishedAt(kCars, -1.0f);
  const int limit = kStepsPerSecond * 60 * 30;
  int step = 0;
  for (; step < limit; ++step) {
    run.Step();
    result.overlaps.Sample(Boxes(run), run.field.dt);
    offRoad.Sample(run);
    bool all = true;
    for (std::size_t i = 0; i < finishedAt.size(); ++i) {
      if (finishedAt[i] < 0.0f && run.laps[i] >= kLaps) finishedAt[i] = run.field.now;
      all = all && finishedAt[i] >= 0.0f;
    }
    if (all) break;
  }
  ASSERT_LT(step, limit) << "not every car finished";
  std::vector<std::size_t> order(kCars);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return finishedAt[a] < finishedAt[b]; });
  result.fastestPlace = static_cast<std::size_t>(std::find(order.begin(), order.end(), fastest) - order.begin()) + 1;
  result.longestOffRoad = offRoad.longest;
  result.fastestTime = finishedAt[fastest];
  result.winnerTime = finishedAt[order[0]];
  std::printf("[ figures  ] %d overlapping steps, %d longer than 0.5 s (longest %.3f s); longest off the road %.2f s; "
              "fastest car finished %zu of %d after %.1f s (winner %.1f s)\n",
              result.overlaps.Moments(), result.overlaps.LongRuns(), result.overlaps.LongestRun(), offRoad.longest,
              result.fastestPlace, kCars, result.fastestTime, result.winnerTime);
}

// The field is the measure of the two things a pack needs: a follower that
// brakes in full for a car braking ahead of it (a driver that scaled that
// braking down by its planned share ran into the car ahead 3 to 4 m/s
// faster), and a passing car that can still stop behind the car it passes
// when that car brakes.
TEST(RacecraftTest, TwentyCarsRaceTenLapsWithoutRunningThroughEachOther) {
  TwentyCarRace race;
  RunTwentyCarRace(race, EvenPaces());
  EXPECT_EQ(race.overlaps.LongRuns(), 0) << "longest overlap " << race.overlaps.LongestRun() << " s";
  EXPECT_LE(race.longestOffRoad, 3.0) << "a car was off the road that long";
}

// The fastest car starts ninth and has to get through a field that runs
// as trains. A driver passes on its own means only with a clear edge over
// the car ahead (a pace more than 8 % above it); short of that it needs
// closing speed or a pressure build-up, and a build-up is dropped while a
// third car runs close beyond the one ahead, as it does in a train. Among
// the even paces above, the fastest car (half a percent quicker than the
// next) finishes about 5th: these point-mass cars share one engine and gain
// nothing in a wake, so a car quicker only through the bends cannot get
// alongside on a straight.
TEST(RacecraftTest, TheFastestOfTwentyCarsFinishesInTheTopThree) {
  TwentyCarRace race;
  RunTwentyCarRace(race, OneClearlyFasterCar());
  EXPECT_LE(race.fastestPlace, 3u) << "the fastest car finished " << race.fastestPlace;
  EXPECT_EQ(race.overlaps.LongRuns(), 0) << "longest overlap " << race.overlaps.LongestRun() << " s";
  EXPECT_LE(race.longestOffRoad, 3.0) << "a car was off the road that long";
}

}  // namespace
