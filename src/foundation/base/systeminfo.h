#pragma once
// The engine's system information object: what the engine start-up learns
// about the machine (processor name, signature and speed class, memory sizes,
// the first display driver) and the processor time stamp's rate, which timers
// of source 2 use to turn time-stamp ticks into seconds.
//
// The rate takes about 0.1 s of busy measuring, so it is measured only when
// first asked; the speed class and the text depend on it and ask for it.
#include <cstdint>
#include <optional>
#include <string>

// What the display driver list tells about its first driver.
struct DisplayDriverSummary {
  std::string name;
  std::uint64_t reservedValue = 0;
  std::uint64_t availableTextureMemory = 0;
};

class SystemInfo {
 public:
  static constexpr std::size_t kTextCapacity = 255;  // characters of the texts
  static constexpr int kMeasureRounds = 10;
  static constexpr double kRoundSeconds = 0.01;

  // Clears every field and the last error.
  void Clear();
  // Called by the engine start-up: reads the processor's identification and
  // the memory sizes, and forgets an earlier rate. Does not measure.
  void Identify();

  // The time stamp's rate in MHz. The first call measures it in ten rounds of
  // 0.01 s against the performance counter and smooths them; later calls give
  // the same value. 0 for a processor that cannot identify itself, or when the
  // counters show no progress.
  std::uint64_t ClockRate();
  // Sets the rate without measuring it.
  void SetClockRate(std::uint64_t megahertz) { clockRate_ = megahertz; }

  // 0 (slowest) to 5; needs the rate.
  std::int32_t SpeedClass();
  // The processor's brand (or name) followed by its rate; needs the rate.
  std::string Text();
  // The processor name from the vendor and signature table; needs the rate.
  std::string ProcessorName();
  std::uint32_t Features();

  std::uint32_t signature = 0;
  std::string displayDriverName;
  std::uint64_t totalPhysicalMemory = 0;
  std::uint64_t availablePhysicalMemory = 0;
  std::uint64_t totalPageFile = 0;
  std::uint64_t availablePageFile = 0;
  std::uint64_t displayDriverValues[2] = {0, 0};

 private:
  bool identified_ = false;
  std::string vendor_;
  std::string brand_;
  std::optional<std::uint64_t> clockRate_;
};

// Identify, then the first display driver's name and values when given.
void IdentifySystem(SystemInfo& info, const DisplayDriverSummary* firstDriver);

// The engine's one system information object; null before the engine start-up
// and with start flag 0x08.
SystemInfo* CurrentSystemInfo();
void SetCurrentSystemInfo(SystemInfo* info);
