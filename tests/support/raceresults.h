#pragma once
// A race as the end-to-end tests read it back: the results file's session and
// drivers with their laps, the figures the program traced, and the checks
// every finished race must pass.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

struct ResultLap {
  double start = 0.0;  // session time the lap began
  double time = -1.0;  // -1: no time
  int place = 0;       // the car's place at the end of the lap
};

struct DriverResult {
  std::string name;
  int position = 0;
  int laps = 0;
  std::string finishStatus;
  std::string dnfReason;  // empty when the file has none
  double finishTime = -1.0;
  double bestLap = -1.0;
  std::vector<ResultLap> lapList;
  // The text of each ControlAndAids range, in order.
  std::vector<std::string> controls;
};

struct RaceResult {
  bool parsed = false;
  std::string playerFile;
  std::string sessionLaps;     // the session's lap limit as written
  std::string sessionMinutes;  // its time limit in minutes as written
  std::vector<std::string> events;  // the Stream's lines' texts
  std::vector<DriverResult> drivers;
};

inline std::string ChildText(const tinyxml2::XMLElement* parent, const char* name) {
  const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
  return child != nullptr && child->GetText() != nullptr ? child->GetText() : "";
}

inline double ChildNumber(const tinyxml2::XMLElement* parent, const char* name, double otherwise) {
  const std::string text = ChildText(parent, name);
  return text.empty() ? otherwise : std::strtod(text.c_str(), nullptr);
}

// The whole race section; parsed false (with a failure) when it does not parse.
inline RaceResult ParseRaceResult(const std::string& xml) {
  RaceResult result;
  tinyxml2::XMLDocument document;
  EXPECT_EQ(document.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS) << xml;
  const tinyxml2::XMLElement* root = document.FirstChildElement("sKarlinXML");
  const tinyxml2::XMLElement* results = root != nullptr ? root->FirstChildElement("RaceResults") : nullptr;
  const tinyxml2::XMLElement* race = results != nullptr ? results->FirstChildElement("Race") : nullptr;
  EXPECT_NE(race, nullptr) << xml;
  if (race == nullptr) return result;
  result.parsed = true;
  result.playerFile = ChildText(results, "PlayerFile");
  result.sessionLaps = ChildText(race, "Laps");
  result.sessionMinutes = ChildText(race, "Minutes");
  if (const tinyxml2::XMLElement* stream = race->FirstChildElement("Stream")) {
    for (const auto* line = stream->FirstChildElement(); line != nullptr; line = line->NextSiblingElement())
      result.events.emplace_back(line->GetText() != nullptr ? line->GetText() : "");
  }
  for (const auto* block = race->FirstChildElement("Driver"); block != nullptr;
       block = block->NextSiblingElement("Driver")) {
    DriverResult& driver = result.drivers.emplace_back();
    driver.name = ChildText(block, "Name");
    driver.position = static_cast<int>(ChildNumber(block, "Position", 0));
    driver.laps = static_cast<int>(ChildNumber(block, "Laps", 0));
    driver.finishStatus = ChildText(block, "FinishStatus");
    driver.dnfReason = ChildText(block, "DNFReason");
    driver.finishTime = ChildNumber(block, "FinishTime", -1.0);
    driver.bestLap = ChildNumber(block, "BestLapTime", -1.0);
    for (const auto* lap = block->FirstChildElement("Lap"); lap != nullptr; lap = lap->NextSiblingElement("Lap")) {
      const char* time = lap->GetText();
      const char* start = lap->Attribute("et");
      driver.lapList.push_back({start != nullptr ? std::strtod(start, nullptr) : 0.0,
                                time != nullptr && time[0] != '-' ? std::strtod(time, nullptr) : -1.0,
                                lap->IntAttribute("p", 0)});
    }
    for (const auto* range = block->FirstChildElement("ControlAndAids"); range != nullptr;
         range = range->NextSiblingElement("ControlAndAids"))
      driver.controls.emplace_back(range->GetText() != nullptr ? range->GetText() : "");
  }
  return result;
}

// The race's drivers; empty with a failure when the file does not parse.
inline std::vector<DriverResult> ParseRace(const std::string& xml) { return ParseRaceResult(xml).drivers; }

// The laps of the driver's block whose pit flag is set.
inline std::vector<int> PitLaps(const std::string& xml, const std::string& driver) {
  const std::size_t name = xml.find("<Name>" + driver + "</Name>");
  if (name == std::string::npos) return {};
  const std::size_t end = xml.find("</Driver>", name);
  const std::string block = xml.substr(name, end - name);
  std::vector<int> laps;
  const std::regex lap("<Lap num=\"([0-9]+)\"[^>]*pit=\"1\"");
  for (auto it = std::sregex_iterator(block.begin(), block.end(), lap); it != std::sregex_iterator(); ++it)
    laps.push_back(std::stoi((*it)[1].str()));
  return laps;
}

// The results without the lines that carry the date and the time of day.
inline std::string WithoutDates(const std::string& xml) {
  static const std::regex dated("<(DateTime|TimeString)>[^<]*</(DateTime|TimeString)>");
  return std::regex_replace(xml, dated, "");
}

// The number the pattern's first group finds in the text; -1 without a match.
inline double TracedNumber(const std::string& trace, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(trace, match, std::regex(pattern)) ? std::strtod(match[1].str().c_str(), nullptr) : -1.0;
}

// How many times a car left the circuit's ground for more than a moment, as
// the race watch counted them (-1 when the count is missing).
inline double TracedIncidents(const std::string& trace) {
  return TracedNumber(trace, "for more than a moment\\): ([0-9]+)");
}

// The AI's reference lap of the circuit as the race watch traced it.
inline double TracedReferenceLap(const std::string& trace) { return TracedNumber(trace, "reference lap ([0-9.]+) s"); }

// The session time at which the Steward entered the phase; -1 when it did not.
inline double TracedPhaseTime(const std::string& trace, int phase) {
  return TracedNumber(trace, "Session phase " + std::to_string(phase) + " at ([0-9.]+) s");
}

// Where a race's first laps begin: at the green of a standing start, or
// where each car crosses the line after a rolling start's green.
enum class FirstLaps { kFromTheGreen, kFromTheLine };

// What every finished race must show, whatever the circuit. A finished car's
// laps follow each other without a gap, and its finish time runs from the
// green: the same moment for every car, at or before its first lap began.
inline void ExpectSoundRace(const std::vector<DriverResult>& drivers, std::size_t cars, double referenceLap,
                            FirstLaps firstLaps = FirstLaps::kFromTheGreen) {
  ASSERT_EQ(drivers.size(), cars);
  std::vector<int> places;
  double green = -1.0;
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
    for (std::size_t n = 0; n < driver.lapList.size(); ++n) {
      sum += driver.lapList[n].time;
      if (n > 0) {
        EXPECT_NEAR(driver.lapList[n].start, driver.lapList[n - 1].start + driver.lapList[n - 1].time, 0.01);
      }
    }
    const double raceStart = driver.lapList.front().start + sum - driver.finishTime;
    if (green < 0.0) green = raceStart;
    EXPECT_NEAR(raceStart, green, 0.01 * driver.laps);
    if (firstLaps == FirstLaps::kFromTheGreen) {
      EXPECT_NEAR(sum, driver.finishTime, 0.01 * driver.laps);
    } else {
      EXPECT_GE(driver.lapList.front().start, green - 0.01);
      EXPECT_LT(driver.lapList.front().start, green + referenceLap);
    }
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

// The overlaps the race watch counted: the moments two cars' boxes
// overlapped, and the pairs that stayed overlapped longer than 0.5 s (-1
// when the count is missing).
inline double TracedOverlaps(const std::string& trace) {
  return TracedNumber(trace, "overlaps \\(two cars' boxes overlapping when a frame looked\\): ([0-9]+)");
}
inline double TracedLongOverlaps(const std::string& trace) {
  return TracedNumber(trace, "longer than 0\\.5 s: ([0-9]+)");
}

// Every car of the race saw the chequered flag.
inline void ExpectEveryCarFinished(const std::vector<DriverResult>& drivers) {
  for (const DriverResult& driver : drivers) EXPECT_EQ(driver.finishStatus, "Finished Normally") << driver.name;
}

// What the race watch must have seen in a clean race: no car off the
// ground for more than a moment and no two cars overlapping for longer
// than half a second.
inline void ExpectCleanRace(const std::string& trace) {
  EXPECT_EQ(TracedIncidents(trace), 0.0) << trace;
  EXPECT_EQ(TracedLongOverlaps(trace), 0.0) << "overlap moments: " << TracedOverlaps(trace) << "\n" << trace;
}

// The places that changed after the first lap: each time a car's place at
// the end of a lap is better than at the end of its lap before.
inline int PlacesGainedAfterTheFirstLap(const std::vector<DriverResult>& drivers) {
  int gains = 0;
  for (const DriverResult& driver : drivers)
    for (std::size_t n = 1; n < driver.lapList.size(); ++n)
      if (driver.lapList[n].place > 0 && driver.lapList[n].place < driver.lapList[n - 1].place) ++gains;
  return gains;
}
