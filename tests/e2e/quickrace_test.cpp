// The main job end to end: the real program runs a whole quick race of
// computer-driven cars on each sample circuit, leaves a results file that
// holds together, repeats it exactly, and fails cleanly on bad input.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "tempfolder.h"

namespace {

struct Lap {
  double start = 0.0;  // session time the lap began
  double time = -1.0;  // -1: no time
};

struct DriverResult {
  std::string name;
  int position = 0;
  int laps = 0;
  std::string finishStatus;
  double finishTime = -1.0;
  double bestLap = -1.0;
  std::vector<Lap> lapList;
};

std::string Text(const tinyxml2::XMLElement* parent, const char* name) {
  const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
  return child != nullptr && child->GetText() != nullptr ? child->GetText() : "";
}

double Number(const tinyxml2::XMLElement* parent, const char* name, double otherwise) {
  const std::string text = Text(parent, name);
  return text.empty() ? otherwise : std::strtod(text.c_str(), nullptr);
}

// The results file's race drivers; empty with a failure when it does not parse.
std::vector<DriverResult> ParseRace(const std::string& xml) {
  tinyxml2::XMLDocument document;
  EXPECT_EQ(document.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS) << xml;
  const tinyxml2::XMLElement* root = document.FirstChildElement("sKarlinXML");
  const tinyxml2::XMLElement* results = root != nullptr ? root->FirstChildElement("RaceResults") : nullptr;
  const tinyxml2::XMLElement* race = results != nullptr ? results->FirstChildElement("Race") : nullptr;
  EXPECT_NE(race, nullptr) << xml;
  std::vector<DriverResult> drivers;
  if (race == nullptr) return drivers;
  for (const auto* block = race->FirstChildElement("Driver"); block != nullptr;
       block = block->NextSiblingElement("Driver")) {
    DriverResult& driver = drivers.emplace_back();
    driver.name = Text(block, "Name");
    driver.position = static_cast<int>(Number(block, "Position", 0));
    driver.laps = static_cast<int>(Number(block, "Laps", 0));
    driver.finishStatus = Text(block, "FinishStatus");
    driver.finishTime = Number(block, "FinishTime", -1.0);
    driver.bestLap = Number(block, "BestLapTime", -1.0);
    for (const auto* lap = block->FirstChildElement("Lap"); lap != nullptr; lap = lap->NextSiblingElement("Lap")) {
      const char* time = lap->GetText();
      const char* start = lap->Attribute("et");
      driver.lapList.push_back({start != nullptr ? std::strtod(start, nullptr) : 0.0,
                                time != nullptr && time[0] != '-' ? std::strtod(time, nullptr) : -1.0});
    }
  }
  return drivers;
}

// The results without the lines that carry the date and the time of day.
std::string WithoutDates(const std::string& xml) {
  static const std::regex dated("<(DateTime|TimeString)>[^<]*</(DateTime|TimeString)>");
  return std::regex_replace(xml, dated, "");
}

double TracedNumber(const std::string& trace, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(trace, match, std::regex(pattern)) ? std::strtod(match[1].str().c_str(), nullptr) : -1.0;
}

// What every finished race must show, whatever the circuit.
void ExpectSoundRace(const std::vector<DriverResult>& drivers, std::size_t cars, double referenceLap) {
  ASSERT_EQ(drivers.size(), cars);
  std::vector<int> places;
  for (const DriverResult& driver : drivers) {
    SCOPED_TRACE(driver.name);
    places.push_back(driver.position);
    EXPECT_TRUE(driver.finishStatus == "Finished Normally" || driver.finishStatus == "DNF" ||
                driver.finishStatus == "DQ")
        << driver.finishStatus;
    if (driver.finishStatus != "Finished Normally") continue;
    ASSERT_EQ(driver.lapList.size(), static_cast<std::size_t>(driver.laps));
    ASSERT_GT(driver.laps, 0);
    double sum = 0.0;
    for (const Lap& lap : driver.lapList) sum += lap.time;
    EXPECT_NEAR(sum, driver.finishTime, 0.01 * driver.laps);
    EXPECT_GE(driver.bestLap, referenceLap);
    EXPECT_LE(driver.bestLap, 2.0 * referenceLap);
  }
  std::sort(places.begin(), places.end());
  for (std::size_t n = 0; n < places.size(); ++n) EXPECT_EQ(places[n], static_cast<int>(n) + 1);

  // The winner: the most laps, and the least time of those with as many.
  const auto winner =
      std::find_if(drivers.begin(), drivers.end(), [](const DriverResult& d) { return d.position == 1; });
  ASSERT_NE(winner, drivers.end());
  for (const DriverResult& driver : drivers) {
    EXPECT_LE(driver.laps, winner->laps) << driver.name;
    if (driver.laps == winner->laps && driver.finishStatus == "Finished Normally") {
      EXPECT_LE(winner->finishTime, driver.finishTime) << driver.name;
    }
  }
}

// How many times a car left the circuit's ground for more than a moment, as
// the race watch counted them (-1 when the count is missing).
double TracedIncidents(const std::string& trace) {
  return TracedNumber(trace, "for more than a moment\\): ([0-9]+)");
}

class QuickRaceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QuickRaceTest, SixCarsRaceTwoLapsToAResultsFileThatHoldsTogether) {
  QuickRaceInstallation installation(GetParam(), 6, 2);
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u) << installation.trace;
  const double referenceLap = TracedNumber(installation.trace, "reference lap ([0-9.]+) s");
  ASSERT_GT(referenceLap, 0.0) << installation.trace;
  ExpectSoundRace(ParseRace(ReadWholeFile(files[0])), 6, referenceLap);
  EXPECT_EQ(TracedIncidents(installation.trace), 0.0) << installation.trace;
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, QuickRaceTest, ::testing::Values("KestrelRidge", "PortHalloran"));

TEST(QuickRaceRepeatTest, TheSameRaceTwiceGivesTheSameResultsApartFromDates) {
  QuickRaceInstallation first("KestrelRidge", 6, 2);
  QuickRaceInstallation second("KestrelRidge", 6, 2);
  ASSERT_EQ(first.Run(), 0) << first.errors;
  ASSERT_EQ(second.Run(), 0) << second.errors;
  ASSERT_EQ(first.ResultsFiles().size(), 1u);
  ASSERT_EQ(second.ResultsFiles().size(), 1u);
  EXPECT_EQ(WithoutDates(ReadWholeFile(first.ResultsFiles()[0])), WithoutDates(ReadWholeFile(second.ResultsFiles()[0])));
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
  EXPECT_EQ(TracedIncidents(installation.trace), 0.0) << installation.trace;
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

// A mod with fewer race cars than the profile asks for races each car once.
TEST(QuickRaceBadInputTest, MoreOpponentsThanCarsRacesTheCarsThereAre) {
  QuickRaceInstallation installation("KestrelRidge", 5, 1);
  const std::set<std::string> kept = {"A9GT.veh", "K17GT.veh", "VentoPace.veh"};
  std::vector<std::filesystem::path> others;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(installation.folder / "GameData/Vehicles")) {
    if (entry.path().extension() == ".veh" && kept.count(entry.path().filename().string()) == 0)
      others.push_back(entry.path());
  }
  for (const auto& path : others) std::filesystem::remove(path);
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  EXPECT_NE(installation.trace.find("Opponents asked for: 4; vehicles to choose them from (filter \"GTM\"): 1; the field has 2 cars"), std::string::npos)
      << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  ASSERT_EQ(drivers.size(), 2u);
  EXPECT_NE(drivers[0].name, drivers[1].name);
}

}  // namespace
