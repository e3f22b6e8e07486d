/*
 * Routes each counter reading through one replaceable table of functions, so every timer sees the
 * same source, and converts tick counts to seconds. The table in use is shared by the whole
 * process, and starts as the platform's.
 */
#include "foundation/engine/timercounters.h"

#include <cmath>

#include "platform/clock.h"

namespace {

// The platform's monotonic clock counted in 100 ns ticks.
constexpr std::uint64_t kPlatformFrequency = 10'000'000;

std::uint64_t PlatformPerformanceCounter() {
  // At 1.5 seconds this gives 15,000,000 ticks.
  return static_cast<std::uint64_t>(std::llround(platform::MonotonicSeconds() * kPlatformFrequency));
}

constexpr TimerCounters kPlatformCounters{PlatformPerformanceCounter, kPlatformFrequency, platform::CpuTimestamp};

const TimerCounters* counters = &kPlatformCounters;

}  // namespace

std::uint64_t ReadPerformanceCounter() { return counters->readPerformanceCounter(); }

std::uint64_t PerformanceCounterFrequency() { return counters->performanceFrequency; }

std::uint64_t ReadProcessorTimeStamp() { return counters->readProcessorTimeStamp(); }

void SplitTicks(std::uint64_t ticks, std::uint32_t* high, std::uint32_t* low) {
  if (high != nullptr) *high = static_cast<std::uint32_t>(ticks >> 32);
  if (low != nullptr) *low = static_cast<std::uint32_t>(ticks);
}

double TicksToSeconds(std::uint64_t ticks, double secondsPerTick, double secondsPerHighTick) {
  const auto high = static_cast<std::uint32_t>(ticks >> 32);
  const auto low = static_cast<std::uint32_t>(ticks);
  return high * secondsPerHighTick + low * secondsPerTick;
}

void SetTimerCounters(const TimerCounters* replacement) {
  // Only the pointer is kept, so the replacement table must outlive its use here.
  counters = replacement != nullptr ? replacement : &kPlatformCounters;
}
