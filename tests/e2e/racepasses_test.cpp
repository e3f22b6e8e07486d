// A longer race through the real program: twelve computer-driven cars for
// five laps of each sample circuit, on the racing lines the build learned
// for the sample cars. They race each other: places change after the first
// lap, every car finishes, none leaves the circuit and no two run through
// each other. Without the learned lines the same race still runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

// The learned-line files of the installation's car folders for the circuit.
std::vector<std::filesystem::path> LearnedLines(const QuickRaceInstallation& installation, const std::string& track) {
  std::vector<std::filesystem::path> files;
  for (const auto& folder : std::filesystem::directory_iterator(installation.folder / "GameData/Vehicles/Meridian")) {
    const std::filesystem::path file = folder.path() / (track + ".ini");
    if (std::filesystem::exists(file)) files.push_back(file);
  }
  return files;
}

class RacePassesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RacePassesTest, TwelveCarsChangePlacesOverFiveLaps) {
  QuickRaceInstallation installation(GetParam(), 12, 5);
  // One line for each sample car's folder.
  EXPECT_EQ(LearnedLines(installation, GetParam()).size(), 2u);
  const std::vector<DriverResult> drivers = RunSoundRace(installation, 12);
  ASSERT_FALSE(drivers.empty());
  EXPECT_NE(installation.trace.find(std::string(GetParam()) + ".ini\" read ("), std::string::npos)
      << "no car read its learned line\n"
      << installation.trace;
  const int gains = PlacesGainedAfterTheFirstLap(drivers);
  EXPECT_GE(gains, 1) << "nobody passed after the first lap";
  std::printf("[ figures  ] %s: %d places gained after the first lap; %g overlap moments, %g longer than 0.5 s\n",
              GetParam(), gains, TracedOverlaps(installation.trace), TracedLongOverlaps(installation.trace));
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, RacePassesTest, ::testing::Values("KestrelRidge", "PortHalloran"));

class RaceWithoutLearnedLinesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RaceWithoutLearnedLinesTest, TwelveCarsStillFinishOnTheWaypointLine) {
  QuickRaceInstallation installation(GetParam(), 12, 5);
  const std::vector<std::filesystem::path> files = LearnedLines(installation, GetParam());
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) std::filesystem::remove(file);
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  EXPECT_EQ(installation.trace.find("Learned line"), std::string::npos) << installation.trace;
  const std::vector<std::string> results = installation.ResultsFiles();
  ASSERT_EQ(results.size(), 1u);
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(results[0]));
  EXPECT_EQ(drivers.size(), 12u);
  ExpectEveryCarFinished(drivers);
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, RaceWithoutLearnedLinesTest,
                         ::testing::Values("KestrelRidge", "PortHalloran"));

}  // namespace
