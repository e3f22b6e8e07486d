#pragma once
// One driver's block of the results file: the car, the result, every lap
// with its sector times, the ranges of driving aids and of drivers.
#include <cstdint>
#include <string>

#include "racecontrol/results/resultsentry.h"

// `lapRank` is the entry's 1-based position in the results order; `race`
// adds the grid and finish-time lines of race sessions.
std::string DriverBlock(const ResultsEntry& entry, std::int32_t lapRank, bool race);
