#pragma once
// The trace log at level 1, written into "<folder>Log/" for as long as the
// object lives, and the messages it received (each line without its
// source-file and line-number prefix).
#include <sstream>
#include <string>
#include <vector>

#include "foundation/base/trace.h"
#include "tempfolder.h"

// The messages of a trace file: each line without its source-file and
// line-number prefix.
inline std::vector<std::string> TraceFileMessages(const std::string& path) {
  std::vector<std::string> messages;
  std::istringstream lines(ReadWholeFile(path));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) messages.push_back(line.substr(colon + 2));
  }
  return messages;
}

// True when one of the messages is exactly the given one.
inline bool HasTraceMessage(const std::vector<std::string>& messages, const std::string& message) {
  for (const std::string& line : messages) {
    if (line == message) return true;
  }
  return false;
}

class ScopedTestTrace {
 public:
  explicit ScopedTestTrace(const std::string& folder) : file_(folder + "Log/trace.txt") {
    trace.Close();
    trace.logTime = -1.0f;
    trace.SetLogFolder(folder + "Log/");
    trace.ParseCommandLine("trace=1");
  }
  ~ScopedTestTrace() {
    trace.Close();
    trace.level = 0;
  }
  ScopedTestTrace(const ScopedTestTrace&) = delete;
  ScopedTestTrace& operator=(const ScopedTestTrace&) = delete;

  std::vector<std::string> Messages() const { return TraceFileMessages(file_); }

 private:
  std::string file_;
};
