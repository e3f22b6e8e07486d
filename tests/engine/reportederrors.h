#pragma once
// The messages the engine hands to the application's error callback while
// an object of this class lives (every code reported); the callback and
// report level before are put back afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/lasterror.h"

class ReportedErrors {
 public:
  ReportedErrors() : saved_(lastError) {
    Messages().clear();
    SetErrorCallback(&Record, -128);
  }
  ~ReportedErrors() { SetErrorCallback(saved_.errorCallback, saved_.errorReportLevel); }
  ReportedErrors(const ReportedErrors&) = delete;
  ReportedErrors& operator=(const ReportedErrors&) = delete;

  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }

 private:
  static int Record(std::int32_t, const char* text) {
    Messages().emplace_back(text);
    return 0;
  }
  LastErrorStore saved_;
};
