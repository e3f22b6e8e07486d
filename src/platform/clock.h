#pragma once
// Monotonic time and sleeping.
#include <cstdint>
#include <vector>

namespace platform {

// Seconds from an arbitrary fixed start; never goes back.
double MonotonicSeconds();

// Processor time the calling thread has used, in seconds: what a measurement
// of the thread's own work reads, unaffected by time it spent waiting for a
// processor. Not moved by the manual clock.
double ThreadProcessorSeconds();

// The system's millisecond tick counter (time since boot), wrapping at 2^32.
std::uint32_t TickMilliseconds();

// A fast-changing counter (the processor's time-stamp counter where there is
// one); only for mixing into random values, never for measuring time.
std::uint64_t CpuTimestamp();

// Blocks for the given time; negative returns at once, 0 just yields the CPU.
void SleepMilliseconds(int milliseconds);

// A clock that tests drive by hand. While one is installed, MonotonicSeconds
// answers its time, and SleepMilliseconds records the sleep and moves the
// time on by it instead of blocking. Install it before any thread reads the
// clock and remove it (null) after they stopped.
struct ManualClock {
  double seconds = 0.0;
  // How far a zero sleep (a yield) moves the time on, so busy waits end.
  double yieldSeconds = 0.0;
  std::vector<int> sleeps;
};
// Null puts the real clock back.
void InstallManualClock(ManualClock* clock);

}  // namespace platform
