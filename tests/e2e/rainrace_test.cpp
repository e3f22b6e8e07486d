// Heavy rain through the real program: eight computer-driven cars race three
// laps of each sample circuit on a soaked track, all of them finish with no
// car off the circuit, and the best lap is slower than in the dry but not by
// half again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

double BestLap(const std::vector<DriverResult>& drivers) {
  double best = 0.0;
  for (const DriverResult& driver : drivers)
    if (driver.bestLap > 0.0 && (best == 0.0 || driver.bestLap < best)) best = driver.bestLap;
  return best;
}

class RainRaceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RainRaceTest, HeavyRainMakesLapsSlowerNotImpossible) {
  QuickRaceInstallation dry(GetParam(), 8, 3, "QUICK Weather=\"0\"\n");
  QuickRaceInstallation rain(GetParam(), 8, 3, "QUICK Weather=\"3\"\n");
  const std::vector<DriverResult> dryDrivers = RunSoundRace(dry, 8);
  const std::vector<DriverResult> rainDrivers = RunSoundRace(rain, 8);
  ASSERT_FALSE(dryDrivers.empty());
  ASSERT_FALSE(rainDrivers.empty());
  const double dryBest = BestLap(dryDrivers);
  const double rainBest = BestLap(rainDrivers);
  std::printf("[ figures  ] %s: best lap %.3f s dry, %.3f s in heavy rain\n", GetParam(), dryBest, rainBest);
  EXPECT_GT(rainBest, dryBest);
  EXPECT_LT(rainBest, 1.5 * dryBest);
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, RainRaceTest, ::testing::Values("KestrelRidge", "PortHalloran"));

}  // namespace
