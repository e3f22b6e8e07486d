#pragma once
// The order of the driver blocks: scored entries first and disqualified ones
// last (those by place); the rest by best lap, then those without a best lap
// by place. Ties keep the list order.
#include <vector>

#include "racecontrol/results/resultsentry.h"

void SortResultsOrder(std::vector<ResultsEntry>& entries);
