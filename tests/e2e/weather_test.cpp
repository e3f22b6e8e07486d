// The session's weather and the computer cars' condition in the real
// program: a random weather schedule written to the log folder and raced
// on; fuel falling lap by lap; mechanical failures brought into a short race
// by the race's time scale, repeated exactly with the same seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

// The lap records' fuel shares of one driver, in lap order.
std::vector<double> FuelShares(const std::string& xml, const std::string& driver) {
  std::vector<double> shares;
  const std::size_t block = xml.find("<Name>" + driver + "</Name>");
  if (block == std::string::npos) return shares;
  const std::size_t end = xml.find("</Driver>", block);
  for (std::size_t at = xml.find("fuel=\"", block); at < end; at = xml.find("fuel=\"", at + 1))
    shares.push_back(std::stod(xml.substr(at + 6)));
  return shares;
}

TEST(WeatherRaceTest, ARandomScheduleIsWrittenToTheLogFolderAndRacedOn) {
  QuickRaceInstallation installation("KestrelRidge", 4, 2, "QUICK Weather=\"4\"\n");
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  const std::string schedule = ReadWholeFile(installation.folder / "UserData/Log/weather.txt");
  ASSERT_EQ(schedule.rfind("Weather\n{\n TestDay\n {\n  Conditions=", 0), 0u) << schedule.substr(0, 200);
  EXPECT_NE(schedule.find(" Race\n {\n"), std::string::npos);
  EXPECT_NE(schedule.find("  Minute="), std::string::npos);
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string xml = ReadWholeFile(files[0]);
  const std::vector<DriverResult> drivers = ParseRace(xml);
  ASSERT_EQ(drivers.size(), 4u);
  for (const DriverResult& driver : drivers) {
    if (driver.finishStatus != "Finished Normally") continue;
    const std::vector<double> fuel = FuelShares(xml, driver.name);
    ASSERT_GE(fuel.size(), 2u) << driver.name;
    EXPECT_LT(fuel[0], 1.0) << driver.name;
    EXPECT_LT(fuel[1], fuel[0]) << driver.name << ": the tank empties lap by lap";
  }
}

// A random schedule on Port Halloran with the weather's time running forty
// times faster, as a race's time scale makes it: the change points of the
// schedule the program wrote are reached while the cars race.
TEST(WeatherChangeTest, APortHalloranRaceReachesTheChangePointsOfItsRandomSchedule) {
  QuickRaceInstallation installation("PortHalloran", 4, 3, "QUICK Weather=\"4\"\nQUICK RaceTimeScale=\"40\"\n");
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  const std::string schedule = ReadWholeFile(installation.folder / "UserData/Log/weather.txt");
  ASSERT_NE(schedule.find("  Minute="), std::string::npos) << schedule.substr(0, 400);
  const double green = TracedPhaseTime(installation.trace, 5);
  ASSERT_GT(green, 0.0);
  const std::regex reached("Weather: change point [0-9]+ of [0-9]+ reached at ([0-9.]+) s");
  int duringRace = 0;
  for (auto it = std::sregex_iterator(installation.trace.begin(), installation.trace.end(), reached);
       it != std::sregex_iterator(); ++it) {
    if (std::strtod((*it)[1].str().c_str(), nullptr) > green) ++duringRace;
  }
  EXPECT_GT(duringRace, 0) << "the weather changes while the cars race";
  ExpectEveryCarFinished(ParseRace(ReadWholeFile(installation.ResultsFiles().at(0))));
}

// "Failure Rate" 2 divides the cars' lives by the race time scale of 40:
// engines, brakes, gearboxes and suspensions give out within minutes.
TEST(FailureRaceTest, ScaledFailuresRetireCarsWithTheirReasonsAndRepeat) {
  const std::string options = "QUICK Failure Rate=\"2\"\nQUICK RaceTimeScale=\"40\"\n";
  QuickRaceInstallation first("KestrelRidge", 6, 3, options);
  QuickRaceInstallation second("KestrelRidge", 6, 3, options);
  ExpectTheSameRaceTwice(first, second);
  const std::string xml = ReadWholeFile(first.ResultsFiles()[0]);
  int retired = 0;
  for (const DriverResult& driver : ParseRace(xml)) retired += driver.finishStatus == "DNF" ? 1 : 0;
  EXPECT_GT(retired, 0) << xml;
  EXPECT_NE(xml.find("<DNFReason>"), std::string::npos);
  EXPECT_EQ(xml.find("<DNFReason>None</DNFReason>"), std::string::npos) << "every retirement has its failure";
}

}  // namespace
