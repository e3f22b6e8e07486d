// Every start the player file offers, end to end: the real program races
// six cars over two laps from each "QUICK Formation Lap" setting (0 a
// standing start, 1 a formation lap before it, 2 a rolling start, 3 the
// track's own start, 4 a fast rolling start) on both sample circuits, and a
// fresh installation races the program's own defaults (a rolling start).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

constexpr int kCars = 6;
constexpr int kLaps = 2;
// Session phases as the Steward traces them.
constexpr int kFormationPhase = 3;
constexpr int kGreenPhase = 5;
constexpr int kFastRollingStart = 4;
// After any start the field laps about a tenth slower than the AI's
// reference lap; a car that turned into its grid spot every lap lost a
// third.
constexpr double kRacingPace = 1.2;

bool DrivesAFormationLap(int formationLap) { return formationLap == 1 || formationLap == 2 || formationLap == 4; }
bool RollingStart(int formationLap) { return formationLap == 2 || formationLap == kFastRollingStart; }

// The profile of a race of the table from the given start.
QuickRaceProfile StartProfile(const char* track, int formationLap) {
  QuickRaceProfile profile;
  profile.track = track;
  profile.opponents = kCars;
  profile.laps = kLaps;
  profile.formationLap = formationLap;
  return profile;
}

class StartTypesTest : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(StartTypesTest, SixCarsRaceTwoLapsFromThisStart) {
  const auto [track, formationLap] = GetParam();
  QuickRaceInstallation installation(StartProfile(track, formationLap));
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u) << installation.trace;
  const double referenceLap = TracedReferenceLap(installation.trace);
  ASSERT_GT(referenceLap, 0.0) << installation.trace;
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  ExpectSoundRace(drivers, kCars, referenceLap,
                  RollingStart(formationLap) ? FirstLaps::kFromTheLine : FirstLaps::kFromTheGreen);
  for (const DriverResult& driver : drivers) {
    EXPECT_EQ(driver.finishStatus, "Finished Normally") << driver.name;
    EXPECT_EQ(driver.laps, kLaps) << driver.name;
    EXPECT_LE(driver.bestLap, kRacingPace * referenceLap) << driver.name;
  }
  // No car off the ground, and no two cars running into each other: on a
  // formation lap the two lines keep their lanes apart.
  ExpectCleanRace(installation.trace);
  // The commentary read its script, and a rolling start's green is heard.
  EXPECT_NE(installation.trace.find("Read commentary file successfully"), std::string::npos);
  if (RollingStart(formationLap))
    EXPECT_NE(installation.trace.find("Commentary event \"GreenFlag\" plays"), std::string::npos);

  // A formation lap is driven at the formation speed, far slower than a
  // racing lap; the sample mod's own start is a standing one.
  const double formation = TracedPhaseTime(installation.trace, kFormationPhase);
  const double green = TracedPhaseTime(installation.trace, kGreenPhase);
  ASSERT_GT(green, 0.0) << installation.trace;
  if (DrivesAFormationLap(formationLap)) {
    ASSERT_GE(formation, 0.0) << installation.trace;
    EXPECT_GT(green - formation, referenceLap) << installation.trace;
  } else {
    EXPECT_LT(formation, 0.0) << installation.trace;
  }

  // A rolling start is led round by the safety car, which pulls off into
  // the pit lane at the lap's end: the green waits until it has left the
  // track. A fast rolling start skips the lap: a few seconds in, the field
  // is put on its rolling places and the safety car back on its spot, and
  // the field's own first cars bring it up to the green.
  const double safetyCarOut = TracedNumber(installation.trace, "Safety car run on at ([0-9.]+) s");
  const double safetyCarIn = TracedNumber(installation.trace, "Safety car run off at ([0-9.]+) s");
  if (RollingStart(formationLap)) {
    EXPECT_NEAR(safetyCarOut, formation, 0.1) << installation.trace;
    EXPECT_GT(safetyCarIn, formation) << installation.trace;
    EXPECT_LT(safetyCarIn, green) << installation.trace;
  } else {
    EXPECT_LT(safetyCarOut, 0.0) << installation.trace;
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
  return "FormationLap" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(KestrelRidge, StartTypesTest,
                         ::testing::Combine(::testing::Values("KestrelRidge"), ::testing::Range(0, 5)), CaseName);
INSTANTIATE_TEST_SUITE_P(PortHalloran, StartTypesTest,
                         ::testing::Combine(::testing::Values("PortHalloran"), ::testing::Range(0, 5)), CaseName);

// The two kinds of start that drive a formation lap, each raced twice: a
// fast rolling start on Kestrel Ridge, a formation lap before a standing
// start on Port Halloran.
class StartTypesRepeatTest : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(StartTypesRepeatTest, TheSameRaceTwiceGivesTheSameResultsApartFromDates) {
  const auto [track, formationLap] = GetParam();
  QuickRaceInstallation first(StartProfile(track, formationLap));
  QuickRaceInstallation second(StartProfile(track, formationLap));
  ExpectTheSameRaceTwice(first, second);
}

INSTANTIATE_TEST_SUITE_P(KestrelRidge, StartTypesRepeatTest,
                         ::testing::Values(std::make_tuple("KestrelRidge", 4)), CaseName);
INSTANTIATE_TEST_SUITE_P(PortHalloran, StartTypesRepeatTest,
                         ::testing::Values(std::make_tuple("PortHalloran", 1)), CaseName);

// Without any profile the program makes its own with the defaults (a fast
// rolling start on Kestrel Ridge) and the main job races it to the end.
TEST(FreshInstallationTest, TheMainJobRacesTheDefaultsWithoutAProfile) {
  QuickRaceInstallation installation{QuickRaceInstallation::NoProfile{}};
  ASSERT_EQ(installation.Run(""), 0) << installation.errors << installation.trace;
  EXPECT_GE(TracedPhaseTime(installation.trace, kFormationPhase), 0.0) << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u) << installation.trace;
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  ASSERT_FALSE(drivers.empty());
  for (const DriverResult& driver : drivers) EXPECT_EQ(driver.finishStatus, "Finished Normally") << driver.name;
  EXPECT_EQ(TracedIncidents(installation.trace), 0.0) << installation.trace;
}

}  // namespace
