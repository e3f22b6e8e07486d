#pragma once
// The batch template: chat commands that put the last session's grid back
// together, one "/editgrid" line per driver in results order.
#include <string>
#include <vector>

#include "racecontrol/results/resultsentry.h"

// Writes the template at `path`; false (nothing written) when it cannot be
// created. Control characters in names become blanks, so a name cannot add
// a command line of its own.
bool WriteBatchTemplate(const std::string& path, const std::vector<ResultsEntry>& entries);
