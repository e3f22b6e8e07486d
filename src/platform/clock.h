#pragma once
// Monotonic time and sleeping.
#include <cstdint>

namespace platform {

// Seconds from an arbitrary fixed start; never goes back.
double MonotonicSeconds();

// The system's millisecond tick counter (time since boot), wrapping at 2^32.
std::uint32_t TickMilliseconds();

// A fast-changing counter (the processor's time-stamp counter where there is
// one); only for mixing into random values, never for measuring time.
std::uint64_t CpuTimestamp();

// Blocks for the given time; negative returns at once, 0 just yields the CPU.
void SleepMilliseconds(int milliseconds);

}  // namespace platform
