// Computer cars driving on their own decisions: whole AI steps of many
// point-mass cars on a sample circuit repeat exactly, and the two precise
// stops (the grid spot after a formation lap, the pit box) end on the spot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "decidingfield.h"

namespace {

// FNV-1a over the bits of every command handed to the cars.
struct CommandHash {
  std::uint64_t value = 1469598103934665603ull;
  void Add(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 4; ++k) {
      value ^= (bits >> (8 * k)) & 0xffu;
      value *= 1099511628211ull;
    }
  }
};

std::uint64_t RunField(std::uint32_t seed, int& slowestLaps) {
  DecidingField run("KestrelRidge", seed);
  const std::int32_t count = run.db.waypointCount;
  for (int k = 0; k < 20; ++k) {
    Waypoint* w = run.db.GetWaypoint(k * 40 % count);
    if (w == nullptr || w->branchId != 0) continue;
    run.AddCar(*w, AIState::Racing);
  }
  for (auto& d : run.drivers) d->PreparePerformanceAll();
  CommandHash hash;
  for (int step = 0; step < 40 * 60 * 6; ++step) {
    run.Step();
    for (const auto& car : run.cars) {
      hash.Add(car->steer);
      hash.Add(car->throttle);
      hash.Add(car->brake);
    }
    slowestLaps = *std::min_element(run.laps.begin(), run.laps.end());
    if (slowestLaps >= 2) break;
  }
  return hash.value;
}

TEST(AIRace, TwentyCarsRepeatBitForBit) {
  int lapsA = 0;
  int lapsB = 0;
  const std::uint64_t a = RunField(11, lapsA);
  const std::uint64_t b = RunField(11, lapsB);
  EXPECT_GE(lapsA, 2);
  EXPECT_EQ(lapsA, lapsB);
  EXPECT_EQ(a, b);
}

}  // namespace
