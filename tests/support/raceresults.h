#pragma once
// A race's results file as the e2e tests read it: the session's drivers with
// their laps, and helpers for the program's trace.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

struct ResultLap {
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
    driver.finishTime = ChildNumber(block, "FinishTime", -1.0);
    driver.bestLap = ChildNumber(block, "BestLapTime", -1.0);
    for (const auto* lap = block->FirstChildElement("Lap"); lap != nullptr; lap = lap->NextSiblingElement("Lap")) {
      const char* time = lap->GetText();
      const char* start = lap->Attribute("et");
      driver.lapList.push_back({start != nullptr ? std::strtod(start, nullptr) : 0.0,
                                time != nullptr && time[0] != '-' ? std::strtod(time, nullptr) : -1.0});
    }
    for (const auto* range = block->FirstChildElement("ControlAndAids"); range != nullptr;
         range = range->NextSiblingElement("ControlAndAids"))
      driver.controls.emplace_back(range->GetText() != nullptr ? range->GetText() : "");
  }
  return result;
}

// The race's drivers; empty with a failure when the file does not parse.
inline std::vector<DriverResult> ParseRace(const std::string& xml) { return ParseRaceResult(xml).drivers; }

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
