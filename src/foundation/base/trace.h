#pragma once
// Diagnostic log. Lines go to "trace.txt" (log folder); at level 3 per-frame
// markers additionally go to "tracedyn.txt".
//
// Level 1: errors and noteworthy events. Level 2: plus each life-cycle step
// ("Entered Game::Init()") and loading progress. Level 3: plus verbose dumps
// and frame markers. Check the level before formatting a line (TRACE does).
// Lines may come from several threads: each line (prefix and message) is
// written and flushed under one lock.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

class Trace {
 public:
  constexpr Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // The folder that receives the trace files (the configuration's LogDir).
  void SetLogFolder(const std::string& folder);
  // "trace=N" (case-sensitive, N from 0 to kMaxLevel) sets the level and
  // opens the log; "+logtime" prefixes every line with the system uptime.
  // Returns the refusal of a bad "trace=" value (the level stays as it
  // was), empty when there is none.
  std::string ParseCommandLine(const char* text);
  // Opens "trace.txt" when the level is above 0 and it is not open yet; when it
  // cannot be created the level becomes 0.
  void Open();
  // One whole line: the prefix for the source file and line, then the message.
  void Line(const char* sourcePath, int line, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

  // First step of every frame: keeps "tracedyn.txt" open at level 3 and starts
  // it anew once it reached 15000 bytes; closes it below level 3.
  void BeginFrame();
  // One marker letter into "tracedyn.txt", when it is open.
  void FrameMarker(char letter) {
    if (frameFile_ != nullptr) WriteFrameMarker(letter);
  }
  bool IsFrameFileOpen() const { return frameFile_ != nullptr; }

  // Closes both files; later lines are dropped.
  void Close();

  // Read by every thread that traces; set at start-up (and by tests) while
  // worker threads may already be running.
  std::atomic<int> level = 0;
  // Time shown in the latest prefix; negative means prefixes carry no time.
  float logTime = -1.0f;

  static constexpr long kFrameFileLimit = 15000;
  static constexpr int kMaxLevel = 3;

 private:
  void WritePrefix(const char* sourcePath, int line);
  void WriteFrameMarker(char letter);
  std::string PathIn(const char* fileName) const;
  std::FILE* CreateLogFile(const char* fileName) const;

  std::mutex mutex_;
  std::FILE* traceFile_ = nullptr;
  std::FILE* frameFile_ = nullptr;
  std::string logFolder_;
};

extern Trace trace;

// The name a trace line shows for a source file: the file name without its
// folder and extension ("game" for ".../app/game.cpp").
std::string TraceSourceName(const char* sourcePath);

#define TRACE(minLevel, ...)                                     \
  do {                                                           \
    if (::trace.level >= (minLevel)) ::trace.Line(__FILE__, __LINE__, __VA_ARGS__); \
  } while (0)
