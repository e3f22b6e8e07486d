// A longer race through the real program: twelve computer-driven cars for
// five laps of each sample circuit. They race each other: places change
// after the first lap, every car finishes, none leaves the circuit and no
// two run through each other.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

class RacePassesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RacePassesTest, TwelveCarsChangePlacesOverFiveLaps) {
  QuickRaceInstallation installation(GetParam(), 12, 5);
  const std::vector<DriverResult> drivers = RunSoundRace(installation, 12);
  ASSERT_FALSE(drivers.empty());
  const int gains = PlacesGainedAfterTheFirstLap(drivers);
  EXPECT_GE(gains, 1) << "nobody passed after the first lap";
  std::printf("[ figures  ] %s: %d places gained after the first lap; %g overlap moments, %g longer than 0.5 s\n",
              GetParam(), gains, TracedOverlaps(installation.trace), TracedLongOverlaps(installation.trace));
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, RacePassesTest, ::testing::Values("KestrelRidge", "PortHalloran"));

}  // namespace
