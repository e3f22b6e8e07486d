#pragma once
// DataLog: the player's telemetry log file. A header naming driver, car,
// files and track with the channel table, seventeen file checks and the
// car's setup file; then sample, status and event records. Records are kept
// in memory and written with each status record, so a log cut short holds
// everything up to its last second. Closing writes the check value over
// every byte after the first eight into the first four.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DataLogSample;

// What the log's header says of the car and the session.
struct DataLogHeader {
  std::string driver;
  std::string vehicleName;
  std::string vehicleFile;
  std::string track;
  std::array<std::uint32_t, 17> fileChecks{};  // already mixed
  std::string setupFile;                        // embedded; empty or unreadable: length 0
};

// The five weather numbers of a status record (temperatures in Celsius).
struct DataLogWeather {
  std::array<float, 3> state{};
  float ambientCelsius = 0.0f;
  float trackCelsius = 0.0f;
};

class DataLog {
 public:
  DataLog() = default;
  ~DataLog();
  DataLog(const DataLog&) = delete;
  DataLog& operator=(const DataLog&) = delete;

  // Whether a log is kept at all: a file name, a rate of 1 or more, and in a
  // race session (types 10 to 13) only with logging in races on.
  static bool Wanted(const std::string& file, std::int32_t rate, std::int32_t sessionType, bool inRace);
  // Physics steps between samples for a rate: 9 times the nearest whole of
  // 40 / rate (a half to the even one), held to 9..360.
  static std::int32_t IntervalForRate(std::int32_t rate);

  // Closes any open log, creates the file and writes the header with the
  // seed bytes given; false (no log) when the file cannot be made.
  bool Open(const std::string& path, std::int32_t rate, const DataLogHeader& header, std::uint32_t seed);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  std::int32_t Interval() const { return interval_; }

  void WriteSample(const DataLogSample& sample);
  void WriteStatus(std::uint32_t aidWord, const DataLogWeather& weather);
  // A timing-line crossing: line 0 the finish, 1 and 2 the sectors.
  void WriteEvent(std::int32_t line, float time);

  // Starts the viewer program with the log as its one argument; false when
  // it could not be started or a text does not fit the command's room.
  static bool LaunchViewer(const std::string& program, const std::string& logFile);

  // Writes through the system so far (flushes), for tests and benchmarks.
  std::int64_t FlushCount() const { return flushes_; }

 private:
  void WriteCounted(const void* bytes, std::size_t count);
  void WriteString(const std::string& text);
  void WriteUint32(std::uint32_t value);
  void WriteFloat(float value);
  void EmbedFile(const std::string& path);
  void Flush();

  std::FILE* file_ = nullptr;
  std::int32_t interval_ = 360;
  std::array<std::uint8_t, 4> seed_{};
  std::array<std::uint8_t, 4> lastSample_{};
  std::uint32_t check_ = 0;
  std::uint64_t counted_ = 0;
  std::vector<std::uint8_t> pending_;
  std::int64_t flushes_ = 0;
};
