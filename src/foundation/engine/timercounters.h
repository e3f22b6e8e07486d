#pragma once
// The counters that the timers read. Source 1, the performance counter, is a
// monotonic high-resolution tick count with a known frequency; source 2 is the
// processor's time stamp, whose rate the system information object measures.
// Ticks are uint64. To get seconds from a tick difference d, split it into
// 32-bit halves: high(d) * secondsPerHighTick + low(d) * secondsPerTick.
#include <cstdint>

std::uint64_t ReadPerformanceCounter();
// Ticks per second of the performance counter; 0 when it cannot be read.
std::uint64_t PerformanceCounterFrequency();
std::uint64_t ReadProcessorTimeStamp();

// The high and low 32-bit words of a reading; either output may be null.
void SplitTicks(std::uint64_t ticks, std::uint32_t* high, std::uint32_t* low);
// Seconds of a tick difference, from its high and low 32-bit words.
double TicksToSeconds(std::uint64_t ticks, double secondsPerTick, double secondsPerHighTick);

// The counters the timers use; tests put their own in place (null restores the
// platform's).
struct TimerCounters {
  std::uint64_t (*readPerformanceCounter)();
  std::uint64_t performanceFrequency;
  std::uint64_t (*readProcessorTimeStamp)();
};
void SetTimerCounters(const TimerCounters* counters);
