/*
 * Writes formatted diagnostic lines to one stream and single frame letters to another.
 * ParseCommandLine() sets the level and opens the first stream, so the log folder has to be set
 * before it; an open file does not move afterwards. BeginFrame() decides once per frame whether
 * the second stream is open, and markers go out only while it is.
 */
#include "foundation/base/trace.h"

#include <cstdarg>
#include <cstring>

#include "foundation/text/numberswitch.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/paths.h"

Trace trace;

namespace {

// The system's uptime in seconds, the time shown with "+logtime".
float TickSeconds() { return static_cast<float>(platform::TickMilliseconds()) * 0.001f; }

}  // namespace

std::string TraceSourceName(const char* sourcePath) {
  std::string name = sourcePath != nullptr ? sourcePath : "";
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const auto dot = name.rfind('.');
  // A dot in first place is kept, as cutting there would leave an empty name. Only the last
  // extension goes: "b.test.cpp" becomes "b.test".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

Trace::~Trace() { Close(); }

void Trace::SetLogFolder(const std::string& folder) {
  std::lock_guard lock(mutex_);
  logFolder_ = folder;
}

std::string Trace::ParseCommandLine(const char* text) {
  if (text == nullptr) return {};
  const NumberSwitch levelSwitch = ReadNumberSwitch(text, "trace=", 0, kMaxLevel);
  if (levelSwitch.value) {
    // The level must be stored before Open(), which returns at once while it is 0.
    level = static_cast<int>(*levelSwitch.value);
    Open();
  }
  // Any value from 0 up switches WritePrefix() to prefixes with a time; it then refreshes the
  // value for each line.
  if (std::strstr(text, "+logtime") != nullptr) logTime = TickSeconds();
  return levelSwitch.refusal;
}

std::string Trace::PathIn(const char* fileName) const {
  // Folder and file name are joined as they stand, so the folder has to end with its own
  // separator.
  return platform::ResolvePath(logFolder_ + fileName);
}

// Both files start empty, and a link planted at the name is never followed.
std::FILE* Trace::CreateLogFile(const char* fileName) const {
  return platform::OpenEmptiedStream(PathIn(fileName));
}

void Trace::Open() {
  std::lock_guard lock(mutex_);
  if (level <= 0 || traceFile_ != nullptr) return;
  if (!logFolder_.empty()) platform::CreateFolders(logFolder_);
  traceFile_ = CreateLogFile("trace.txt");
  if (traceFile_ == nullptr) {
    // With level 0 the TRACE macro skips its calls, and their arguments are not evaluated.
    level = 0;
    return;
  }
  std::fprintf(traceFile_, "\nTRACE LEVEL = %d", level.load());
  std::fflush(traceFile_);
}

// Line() calls this with the mutex held and traceFile_ checked. The source name is cut or padded
// to 12 characters to keep the columns aligned.
void Trace::WritePrefix(const char* sourcePath, int line) {
  const std::string source = TraceSourceName(sourcePath);
  if (logTime < 0.0f) {
    std::fprintf(traceFile_, "\n%-12.12s%5d: ", source.c_str(), line);
  } else {
    logTime = TickSeconds();
    std::fprintf(traceFile_, "\n%7.1fs: %-12.12s%5d: ", static_cast<double>(logTime), source.c_str(), line);
  }
}

void Trace::Line(const char* sourcePath, int line, const char* format, ...) {
  std::lock_guard lock(mutex_);
  if (traceFile_ == nullptr) return;
  WritePrefix(sourcePath, line);
  va_list args;
  va_start(args, format);
  std::vfprintf(traceFile_, format, args);
  va_end(args);
  std::fflush(traceFile_);
}

void Trace::BeginFrame() {
  if (level < 3) {
    if (frameFile_ != nullptr) {
      std::fclose(frameFile_);
      frameFile_ = nullptr;
    }
    return;
  }
  // The size is checked only here, so the file can pass the limit by the markers of one frame.
  if (frameFile_ != nullptr && std::ftell(frameFile_) >= kFrameFileLimit) {
    std::fclose(frameFile_);
    frameFile_ = nullptr;
  }
  if (frameFile_ == nullptr) frameFile_ = CreateLogFile("tracedyn.txt");
}

void Trace::WriteFrameMarker(char letter) {
  std::fputc(letter, frameFile_);
  std::fflush(frameFile_);
}

void Trace::Close() {
  std::lock_guard lock(mutex_);
  // Stops new TRACE calls; a thread already past the level check finds traceFile_ null once it
  // gets the lock.
  level = 0;
  if (traceFile_ != nullptr) std::fclose(traceFile_);
  if (frameFile_ != nullptr) std::fclose(frameFile_);
  traceFile_ = nullptr;
  frameFile_ = nullptr;
}
