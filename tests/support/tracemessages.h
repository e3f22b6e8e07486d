#pragma once
// The messages of a trace log file, each line without its source-file and
// line-number prefix.
#include <sstream>
#include <string>
#include <vector>

#include "tempfolder.h"

inline std::vector<std::string> TraceMessagesOf(const std::string& traceFile) {
  std::vector<std::string> messages;
  std::istringstream lines(ReadWholeFile(traceFile));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) messages.push_back(line.substr(colon + 2));
  }
  return messages;
}
