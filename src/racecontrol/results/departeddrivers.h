#pragma once
// Departed drivers: whoever disconnected before the session's results were
// filed. The network session remembers their car and packed scoring; the
// non-race sessions' results show them below the cars still present.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "racecontrol/results/resultsentry.h"
#include "vehicle/slots/laprecord.h"
#include "racecontrol/scoringrecord/scoringrecord.h"

struct DepartedDriver {
  std::string name;
  std::string vehicleFile;
  bool eligible = true;
  std::array<std::uint8_t, 8> upgradeCode{};
  ScoringRecord scoring;
  std::vector<LapRecord> laps;
};

// The driver's entry: a rules record made for the running session, filled
// from the stored scoring record and as many stored laps as it has room for.
ResultsEntry DepartedEntry(const DepartedDriver& driver);

// Appends the departed drivers, the last one first, except those whose name
// (case ignored) a listed driver has.
void AddDepartedDrivers(std::vector<ResultsEntry>& entries, const std::vector<DepartedDriver>& departed);
