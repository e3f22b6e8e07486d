#pragma once
// TraceReader: reads a pose trace line by line and checks its layout as it
// goes (see camera/replay/posetrace.h for the format). Nothing in the file is
// trusted: a line longer than the format allows, an unknown record, a field
// that is not a number, a slot out of range or records out of order stop the
// reading with an error naming the line.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class TraceReader {
 public:
  enum Kind { kHeader, kDriver, kFrame, kCar, kSample, kEnd };

  struct Record {
    Kind kind = kHeader;
    std::string text;  // the whole line
    std::int32_t slot = -1;
    double time = 0.0;      // frame and sample lines
    float lapTime = -1.0f;  // car lines
    std::string name;       // driver lines
  };

  explicit TraceReader(const std::string& fileName);

  // The next record; false at the end of the file or on an error (see
  // Error()). The end record is the last one a whole trace returns.
  bool Next(Record& record);
  // Empty while the trace is sound.
  const std::string& Error() const { return error_; }
  // After Next returned false: the whole trace was read, end line included.
  bool Complete() const { return ended_ && error_.empty(); }
  std::uint64_t LineNumber() const { return line_; }

 private:
  bool Fail(const std::string& why);
  bool ReadLine(std::string& text);
  bool Parse(const std::string& text, Record& record);

  std::ifstream in_;
  std::string fileName_;
  std::string error_;
  std::uint64_t line_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t samples_ = 0;
  Kind last_ = kHeader;
  bool ended_ = false;
};
