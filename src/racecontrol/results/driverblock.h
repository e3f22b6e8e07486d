#pragma once
// Writes the XML element for a single entrant: car details, finishing data,
// a line per lap with its splits, and which aids and drivers were used when.
#include <cstdint>
#include <string>

#include "racecontrol/results/resultsentry.h"

// `lapRank` is the entry's 1-based position in the results order; `race`
// adds the grid and finish-time lines of race sessions.
std::string DriverBlock(const ResultsEntry& entry, std::int32_t lapRank, bool race);
