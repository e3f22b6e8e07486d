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

// Sleeps: a negative value does nothing, 0 gives the rest of the time slice away.
void SleepMilliseconds(int milliseconds);

}  // namespace platform
