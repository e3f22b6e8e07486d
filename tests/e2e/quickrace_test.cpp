// The main job end to end: the real program runs a whole quick race of
// computer-driven cars on each sample circuit, leaves a results file that
// holds together, repeats it exactly, and fails cleanly on bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

class QuickRaceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QuickRaceTest, SixCarsRaceTwoLapsToAResultsFileThatHoldsTogether) {
  QuickRaceInstallation installation(GetParam(), 6, 2);
  RunSoundRace(installation, 6);
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, QuickRaceTest, ::testing::Values("KestrelRidge", "PortHalloran"));

TEST(QuickRaceRepeatTest, TheSameRaceTwiceGivesTheSameResultsApartFromDates) {
  QuickRaceInstallation first("KestrelRidge", 6, 2);
  QuickRaceInstallation second("KestrelRidge", 6, 2);
  ExpectTheSameRaceTwice(first, second);
}

// The sample race, cars racing close together for three laps, twice.
TEST(QuickRaceRepeatEightTest, EightCarsThreeLapsTwiceGiveTheSameResults) {
  QuickRaceInstallation first("KestrelRidge", 8, 3);
  QuickRaceInstallation second("KestrelRidge", 8, 3);
  ExpectTheSameRaceTwice(first, second);
  ExpectCleanRace(first.trace);
}

// The default front end: the program alone runs the profile's quick race,
// shows its phases in the trace and names its results file.
TEST(QuickRaceMilestoneTest, EightCarsRaceThreeLapsOnKestrelRidgeWithoutAScript) {
  QuickRaceInstallation installation("KestrelRidge", 8, 3);
  ASSERT_EQ(installation.Run(""), 0) << installation.errors << installation.trace;
  std::vector<std::size_t> phases;
  for (const char* phase : {"Session phase 4 ", "Session phase 5 ", "Session phase 8 "})
    phases.push_back(installation.trace.find(phase));
  for (std::size_t n = 0; n < phases.size(); ++n) {
    ASSERT_NE(phases[n], std::string::npos) << installation.trace;
    if (n > 0) {
      EXPECT_LT(phases[n - 1], phases[n]);
    }
  }
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  EXPECT_EQ(drivers.size(), 8u);
  std::set<std::string> names;
  for (const DriverResult& driver : drivers) names.insert(driver.name);
  EXPECT_EQ(names.size(), drivers.size()) << "each car entry races once";
  ExpectEveryCarFinished(drivers);
  ExpectCleanRace(installation.trace);
}

// Bad input ends in a clear line and either a race of the cars that are left
// or a clean failure; never a hang (the run itself would not return).
TEST(QuickRaceBadInputTest, EachFaultGivesItsLineAndAnEnd) {
  struct Case {
    const char* name;
    const char* removed;  // relative to the installation
    int status;
    const char* traced;
  };
  const Case cases[] = {
      {"no AI path", "GameData/Locations/KestrelRidge/KestrelRidge.aiw", 1, "the track has no AI path"},
      {"a car without its physics file", "GameData/Vehicles/Meridian/Korrel/K17GT.hdv", 0,
       "Not using vehicle GAMEDATA\\VEHICLES\\MERIDIAN\\KORREL\\K17GT.VEH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuickRaceInstallation installation("KestrelRidge", 4, 1);
    std::filesystem::remove(installation.folder / c.removed);
    EXPECT_EQ(installation.Run(), c.status) << installation.errors;
    EXPECT_NE(installation.trace.find(c.traced), std::string::npos) << installation.trace;
  }
}

// The movie libraries are opened only when a movie is wanted: on a machine
// without them Kestrel Ridge's trackside screen stays dark, the trace says
// why, and the race runs to its end.
TEST(QuickRaceBadInputTest, WithoutTheMovieLibrariesTheRaceGoesOnWithoutItsMovie) {
  QuickRaceInstallation installation("KestrelRidge", 3, 1);
  ASSERT_EQ(installation.Run(kRaceScript, {"trace=2"}, {{"VELORA_HIDE_MOVIE_LIBRARY", "1"}}), 0)
      << installation.errors << installation.trace;
  EXPECT_NE(installation.trace.find("Movies are not played: the movie libraries are hidden"), std::string::npos)
      << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  EXPECT_EQ(drivers.size(), 3u);
  ExpectEveryCarFinished(drivers);
}

// A mod with fewer race cars than the profile asks for races the field asked
// for, its cars used again.
TEST(QuickRaceBadInputTest, MoreOpponentsThanCarsRacesTheFieldAskedFor) {
  QuickRaceInstallation installation("KestrelRidge", 5, 1);
  const std::set<std::string> kept = {"A9GT.veh", "K17GT.veh", "VentoPace.veh"};
  std::vector<std::filesystem::path> others;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(installation.folder / "GameData/Vehicles")) {
    if (entry.path().extension() == ".veh" && kept.count(entry.path().filename().string()) == 0)
      others.push_back(entry.path());
  }
  for (const auto& path : others) std::filesystem::remove(path);
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  EXPECT_NE(installation.trace.find(
                "Opponents asked for: 4; vehicles to choose them from (filter \"GTM\"): 1; some race more than once"),
            std::string::npos)
      << installation.trace;
  EXPECT_NE(installation.output.find(", 5 cars, "), std::string::npos) << installation.output;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  ASSERT_EQ(drivers.size(), 5u);
  ExpectEveryCarFinished(drivers);
}

}  // namespace
