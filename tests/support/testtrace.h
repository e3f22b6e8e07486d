#pragma once
// The trace log at level 1, written into "<folder>Log/" for as long as the
// object lives, and the messages it received (each line without its
// source-file and line-number prefix).
#include <sstream>
#include <string>
#include <vector>

#include "foundation/base/trace.h"
#include "tempfolder.h"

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

  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    std::istringstream lines(ReadWholeFile(file_));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t colon = line.find(": ");
      if (colon != std::string::npos) messages.push_back(line.substr(colon + 2));
    }
    return messages;
  }

 private:
  std::string file_;
};
