#pragma once
// The results entries of the field: one per active car, with its class
// positions and points among the active cars.
#include <cstdint>
#include <string>
#include <vector>

#include "racecontrol/results/resultsentry.h"

class Slot;
class VehicleRules;

struct FieldResults {
  std::vector<ResultsEntry> entries;  // in slot order
  std::int32_t mostLaps = 0;          // the most laps any active car completed
};

// The active cars of the vehicle slots, read from their rules records.
FieldResults GatherFieldResults();

// One car's entry (class positions and points left for the caller).
ResultsEntry EntryOfCar(const Slot& slot, const VehicleRules& rules);
// The result fields of a rules record: place, laps, times and statuses.
ResultsEntry EntryOfRules(const VehicleRules& rules);
// The vehicle lines of the vehicle list's entry for that file, when it has one.
void DescribeVehicle(ResultsEntry& entry, const std::string& vehicleFile);
