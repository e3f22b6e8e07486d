#include "foundation/base/systeminfo.h"

#include <cmath>

#include "foundation/engine/timercounters.h"
#include "platform/clock.h"

namespace {

SystemInfo* current = nullptr;

constexpr int kMeasureMilliseconds = 10;

// The time stamp's rate in MHz over a short sleep; 0 when either counter
// shows no progress.
std::uint64_t MeasureClockRate() {
  const std::uint64_t frequency = PerformanceCounterFrequency();
  if (frequency == 0) return 0;
  const std::uint64_t counterBefore = ReadPerformanceCounter();
  const std::uint64_t stampBefore = ReadProcessorTimeStamp();
  platform::SleepMilliseconds(kMeasureMilliseconds);
  const std::uint64_t counterTicks = ReadPerformanceCounter() - counterBefore;
  const std::uint64_t stampTicks = ReadProcessorTimeStamp() - stampBefore;
  if (counterTicks == 0 || stampTicks == 0) return 0;
  const double seconds = static_cast<double>(counterTicks) / static_cast<double>(frequency);
  return static_cast<std::uint64_t>(std::llround(static_cast<double>(stampTicks) / seconds * 1e-6));
}

}  // namespace

void SystemInfo::Identify() { clockRate_.reset(); }

std::uint64_t SystemInfo::ClockRate() {
  if (!clockRate_) clockRate_ = MeasureClockRate();
  return *clockRate_;
}

SystemInfo* CurrentSystemInfo() { return current; }

void SetCurrentSystemInfo(SystemInfo* info) { current = info; }
