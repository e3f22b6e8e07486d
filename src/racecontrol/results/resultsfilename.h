#pragma once
// Names in the results folder: the session codes, the results file's name
// and the pruning of old results files.
#include <cstdint>
#include <ctime>
#include <string>

// "TD", "P1".."P4", "Q1".."Q4", "WU", "R1".."R4"; "NA" for other types.
const char* SessionCode(std::int32_t sessionType);

// "YYYY_MM_DD_hh_mm_ss-NN<suffix>.xml" for the local time and a number 0-99.
std::string ResultsFileName(const std::tm& local, std::int32_t number, const std::string& suffix);

// With more than `keep` "*.xml" files in `folder` (ending in a separator),
// deletes the oldest results files named with `suffix` (other than `newName`)
// until keep - 1 of them remain beside the new one. Files of other suffixes
// and names of another shape stay.
void PruneResultsFiles(const std::string& folder, const std::string& suffix, std::int32_t keep,
                       const std::string& newName);
