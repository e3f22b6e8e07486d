/*
 * Next drives the reading: ReadLine fetches one line, Parse classifies it by line number or first
 * word and checks its fields and place, and Next then remembers its kind for the following line.
 * The first fault, stored through Fail, is final, because Next returns false at once while an
 * error is set. Coordinates are checked but not stored, so a caller wanting them must take them
 * from the record's text.
 */
#include "tracereader.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "camera/replay/posetrace.h"
#include "camera/replay/vcr.h"

namespace {

std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  std::istringstream in(text);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The conversion must use up the whole text, so "1.5x" is refused, as are "nan", "inf" and numbers
// too large for a double.
bool Number(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// Eighteen digits stay below 10^18, so the conversion cannot overflow. The digit test also keeps
// out signs, which strtoull would accept.
bool Count(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

bool SlotNumber(const std::string& text, std::int32_t& slot) {
  std::uint64_t value = 0;
  if (!Count(text, value) || value >= static_cast<std::uint64_t>(Vcr::kSlots)) return false;
  slot = static_cast<std::int32_t>(value);
  return true;
}

bool Hash(const std::string& text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// x y z and the orientation hash from fields[first].
bool Pose(const std::vector<std::string>& fields, std::size_t first) {
  // Four fields are read without a size check, so callers must test the field count first.
  double value = 0.0;
  return Number(fields[first], value) && Number(fields[first + 1], value) && Number(fields[first + 2], value) &&
         Hash(fields[first + 3]);
}

}  // namespace

TraceReader::TraceReader(const std::string& fileName) : in_(fileName, std::ios::binary), fileName_(fileName) {
  if (!in_) error_ = fileName + ": cannot be read";
}

bool TraceReader::Fail(const std::string& why) {
  if (error_.empty()) error_ = fileName_ + ":" + std::to_string(line_) + ": " + why;
  return false;
}

// False with no error set means a clean end of file. The length limit stops a file without line
// ends from filling memory.
bool TraceReader::ReadLine(std::string& text) {
  text.clear();
  for (int c = in_.get(); c != EOF; c = in_.get()) {
    if (c == '\n') return true;
    if (text.size() >= posetrace::kMaxLine) return Fail("a line longer than a pose trace holds");
    text += static_cast<char>(c);
  }
  if (!text.empty()) return Fail("the last line has no line end");
  return false;
}

bool TraceReader::Next(Record& record) {
  if (!error_.empty()) return false;
  std::string text;
  if (!ReadLine(text)) {
    if (error_.empty() && !ended_) Fail("the trace stops before its end line");
    return false;
  }
  ++line_;
  if (ended_) return Fail("lines after the end line");
  record = Record{};
  record.text = text;
  if (!Parse(text, record)) return false;
  // Updated after Parse, whose order checks need the kind of the previous line.
  last_ = record.kind;
  return true;
}

bool TraceReader::Parse(const std::string& text, Record& record) {
  if (line_ == 1) {
    if (text != posetrace::kFirstLine) return Fail("not a pose trace of this version");
    record.kind = kHeader;
    return true;
  }
  if (line_ == 2) {
    if (text.rfind("replay ", 0) != 0) return Fail("the replay line is missing");
    record.kind = kHeader;
    return true;
  }
  const std::vector<std::string> fields = Fields(text);
  if (fields.empty()) return Fail("an empty line");
  const std::string& word = fields[0];
  double value = 0.0;
  if (word == "driver") {
    if (last_ != kHeader && last_ != kDriver) return Fail("a driver line after the frames");
    if (fields.size() < 2 || !SlotNumber(fields[1], record.slot)) return Fail("a driver line without a slot");
    // Position 7 is the first character after "driver ", so the search finds the space behind the
    // slot. "driver 3 Red Car" gives "Red Car", inner spaces kept, which the split fields would
    // lose.
    const std::size_t name = text.find(' ', 7);
    record.name = name == std::string::npos ? "" : text.substr(name + 1);
    record.kind = kDriver;
    return true;
  }
  if (word == "frame") {
    if (last_ == kSample) return Fail("a frame after the samples");
    if (fields.size() != 2 || !Number(fields[1], record.time)) return Fail("a frame line without its time");
    ++frames_;
    record.kind = kFrame;
    return true;
  }
  if (word == "car") {
    if (last_ != kFrame && last_ != kCar) return Fail("a car line outside a frame");
    // The count test comes first so the later indexes stay in range. All three trailing numbers go
    // through the same variable, and the lap time must be read last because it is the value kept
    // below.
    if (fields.size() != 9 || !SlotNumber(fields[1], record.slot) || !Pose(fields, 2) || !Number(fields[6], value) ||
        !Number(fields[7], value) || !Number(fields[8], value))
      return Fail("a car line that is not \"car <slot> <x> <y> <z> <hash> <lap> <elapsed> <lap time>\"");
    record.lapTime = static_cast<float>(value);
    record.kind = kCar;
    return true;
  }
  if (word == "sample") {
    if (fields.size() != 7 || !SlotNumber(fields[1], record.slot) || !Number(fields[2], record.time) ||
        !Pose(fields, 3))
      return Fail("a sample line that is not \"sample <slot> <time> <x> <y> <z> <hash>\"");
    ++samples_;
    record.kind = kSample;
    return true;
  }
  if (word == "end") {
    std::uint64_t frames = 0;
    std::uint64_t samples = 0;
    if (fields.size() != 3 || !Count(fields[1], frames) || !Count(fields[2], samples))
      return Fail("an end line that is not \"end <frames> <samples>\"");
    // Catches lines lost from the middle: "end 2 1" needs exactly two frame lines and one sample
    // line before it.
    if (frames != frames_ || samples != samples_) return Fail("the end line's counts differ from the lines");
    ended_ = true;
    record.kind = kEnd;
    return true;
  }
  return Fail("an unknown line \"" + word + "\"");
}
