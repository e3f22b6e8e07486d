#pragma once
// The race of a results file as the end-to-end tests read it: each driver's
// place, laps, finish and lap times, and the file without its dates.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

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

inline std::string ResultText(const tinyxml2::XMLElement* parent, const char* name) {
  const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
  return child != nullptr && child->GetText() != nullptr ? child->GetText() : "";
}

inline double ResultNumber(const tinyxml2::XMLElement* parent, const char* name, double otherwise) {
  const std::string text = ResultText(parent, name);
  return text.empty() ? otherwise : std::strtod(text.c_str(), nullptr);
}

// The results file's race drivers; empty with a failure when it does not parse.
inline std::vector<DriverResult> ParseRace(const std::string& xml) {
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
    driver.name = ResultText(block, "Name");
    driver.position = static_cast<int>(ResultNumber(block, "Position", 0));
    driver.laps = static_cast<int>(ResultNumber(block, "Laps", 0));
    driver.finishStatus = ResultText(block, "FinishStatus");
    driver.finishTime = ResultNumber(block, "FinishTime", -1.0);
    driver.bestLap = ResultNumber(block, "BestLapTime", -1.0);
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
inline std::string WithoutDates(const std::string& xml) {
  static const std::regex dated("<(DateTime|TimeString)>[^<]*</(DateTime|TimeString)>");
  return std::regex_replace(xml, dated, "");
}
