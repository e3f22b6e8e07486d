// The pre-race presentation end to end: a quick race on Kestrel Ridge with
// the grid walkthrough on plays the circuit's presentation before the start
// and then races as before; without the circuit's event file the
// walkthrough ends at once. Either way the walkthrough dresses the grid with
// figures from the shared figure archives, which leave before the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

constexpr int kCars = 3;
constexpr int kWalkthroughPhase = 2;
constexpr int kFormationPhase = 3;
constexpr int kStartLightsPhase = 4;
// The walkthrough with nothing to play lasts a moment and a frame or two.
constexpr double kEmptyWalkthrough = 5.0;

struct Case {
  const char* name;
  bool withEventFile;
};

class PreRacePresentationTest : public ::testing::TestWithParam<Case> {};

TEST_P(PreRacePresentationTest, TheWalkthroughPlaysWhatTheCircuitHoldsThenTheRaceRuns) {
  QuickRaceProfile profile;
  profile.track = "KestrelRidge";
  profile.opponents = kCars;
  profile.laps = 1;
  profile.formationLap = 0;
  profile.moreOptions = "QUICK Grid Walkthrough=\"1\"\n";
  QuickRaceInstallation installation(profile);
  const std::filesystem::path eventFile =
      std::filesystem::path(installation.folder.path()) / "GameData/Locations/KestrelRidge/KestrelRidge.cin";
  ASSERT_TRUE(std::filesystem::exists(eventFile));
  if (!GetParam().withEventFile) std::filesystem::remove(eventFile);

  RunSoundRace(installation, kCars);
  const std::string& trace = installation.trace;
  const bool begins = trace.find("Pre-race presentation PreRacePresentation begins") != std::string::npos;
  const bool ends = trace.find("Pre-race presentation ends (script end)") != std::string::npos;
  EXPECT_EQ(begins, GetParam().withEventFile) << trace;
  EXPECT_EQ(ends, GetParam().withEventFile) << trace;
  if (!GetParam().withEventFile) {
    EXPECT_NE(trace.find("No pre-race presentation: cannot read"), std::string::npos) << trace;
  }

  EXPECT_GE(TracedNumber(trace, "Grid figures: ([0-9]+) of 3 cars have a figure"), 1.0) << trace;
  const std::size_t figuresLeave = trace.find("figures and their signs leave the grid");
  ASSERT_NE(figuresLeave, std::string::npos) << trace;
  EXPECT_LT(figuresLeave, trace.find("Race over")) << trace;

  const double walkthrough = TracedPhaseTime(trace, kWalkthroughPhase);
  ASSERT_GE(walkthrough, 0.0) << trace;
  double next = TracedPhaseTime(trace, kStartLightsPhase);
  if (next < 0.0) next = TracedPhaseTime(trace, kFormationPhase);
  ASSERT_GT(next, walkthrough) << trace;
  EXPECT_LT(next - walkthrough, kEmptyWalkthrough) << trace;
}

INSTANTIATE_TEST_SUITE_P(KestrelRidge, PreRacePresentationTest,
                         ::testing::Values(Case{"WithEventFile", true}, Case{"WithoutEventFile", false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
