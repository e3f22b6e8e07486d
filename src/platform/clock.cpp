/*
 * Reads the system clocks and sleeps, with a hand-driven clock that can stand in for part of this.
 * MonotonicSeconds and SleepMilliseconds look at the shared manualClock pointer first and use the
 * kernel when it is null. The processor time, the tick counter and the timestamp go straight to
 * the system or the processor.
 */
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace platform {
namespace {

std::atomic<ManualClock*> manualClock{nullptr};

std::uint64_t Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

void InstallManualClock(ManualClock* clock) { manualClock.store(clock); }

double MonotonicSeconds() {
  if (ManualClock* clock = manualClock.load()) return clock->seconds;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ThreadProcessorSeconds() { return static_cast<double>(Nanoseconds(CLOCK_THREAD_CPUTIME_ID)) * 1e-9; }

// The boot clock also counts time the machine was suspended; the cast keeps the low 32 bits.
std::uint32_t TickMilliseconds() {
  return static_cast<std::uint32_t>(Nanoseconds(CLOCK_BOOTTIME) / 1000000u);
}

std::uint64_t CpuTimestamp() {
#if defined(__x86_64__)
  // The fence makes earlier instructions finish before the counter is read.
  _mm_lfence();
  return __rdtsc();
#else
  return Nanoseconds(CLOCK_MONOTONIC);
#endif
}

void SleepMilliseconds(int milliseconds) {
  if (milliseconds < 0) return;
  if (ManualClock* clock = manualClock.load()) {
    clock->sleeps.push_back(milliseconds);
    clock->seconds += milliseconds == 0 ? clock->yieldSeconds : milliseconds * 0.001;
    return;
  }
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  // An absolute deadline: a signal that interrupts the sleep does not shorten
  // it, and resuming after one does not add up rounding.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  // One carry is enough, as both parts are below a second: 1500 ms from 10.7 s gives 11 s and
  // 1200000000 ns, which becomes 12.2 s.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_nsec -= 1000000000L;
    ++deadline.tv_sec;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace platform
