/*
 * Checks the platform clock and sleep against the real system, then with a manual clock in their
 * place. Real sleeps are tested only for a lower bound, because a loaded machine may wake late.
 * Tests that change process-wide state, such as the alarm timer or the installed clock, put it
 * back before they end.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

TEST(Clock, MonotonicSecondsNeverGoesBack) {
  double previous = platform::MonotonicSeconds();
  for (int i = 0; i < 10000; ++i) {
    const double now = platform::MonotonicSeconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(Clock, SleepWaitsAtLeastTheGivenTime) {
  platform::SleepMilliseconds(-1);
  platform::SleepMilliseconds(0);
  const double start = platform::MonotonicSeconds();
  platform::SleepMilliseconds(30);
  EXPECT_GE(platform::MonotonicSeconds() - start, 0.030);
}

void IgnoreAlarm(int) {}

TEST(Clock, SleepOutlastsInterruptingSignals) {
  struct sigaction action {};
  action.sa_handler = IgnoreAlarm;  // no SA_RESTART: the signal interrupts the sleep
  struct sigaction saved {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &saved), 0);
  // Fires each 5000 microseconds, so a sleep of 100 ms is interrupted many times and has to resume
  // for the time that remains.
  itimerval every5ms{{0, 5000}, {0, 5000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every5ms, nullptr), 0);

  const double start = platform::MonotonicSeconds();
  platform::SleepMilliseconds(100);
  const double slept = platform::MonotonicSeconds() - start;

  itimerval off{};
  // The timer stops before the old handler returns, since the default action of SIGALRM would end
  // the test program.
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &saved, nullptr);
  EXPECT_GE(slept, 0.100);
}

TEST(Clock, TickMillisecondsIsTheSystemUptime) {
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  if (uptime <= 0) GTEST_SKIP() << "no /proc/uptime";
  const std::uint32_t tick = platform::TickMilliseconds();
  // Goes through 64 bits because converting a double too large for 32 bits is undefined, while
  // narrowing the integer wraps.
  const auto expected = static_cast<std::uint32_t>(static_cast<std::uint64_t>(uptime * 1000.0));
  // Compared modulo 2^32, as the counter wraps.
  const auto difference = static_cast<std::int32_t>(tick - expected);
  EXPECT_LT(difference < 0 ? -difference : difference, 5000) << tick << " vs " << expected;
}

TEST(Clock, ManualClockStandsInForTimeAndSleeps) {
  platform::ManualClock clock;
  clock.seconds = 12.5;
  platform::InstallManualClock(&clock);
  const double read = platform::MonotonicSeconds();
  const double before = platform::MonotonicSeconds();
  platform::SleepMilliseconds(250);
  platform::SleepMilliseconds(-3);
  platform::SleepMilliseconds(0);
  const double after = platform::MonotonicSeconds();
  platform::InstallManualClock(nullptr);
  EXPECT_EQ(read, 12.5);
  EXPECT_EQ(before, 12.5);
  EXPECT_EQ(after, 12.75);
  // The negative sleep is not recorded, while the zero one is.
  EXPECT_EQ(clock.sleeps, (std::vector<int>{250, 0}));
  // The real clock is back.
  EXPECT_NE(platform::MonotonicSeconds(), clock.seconds);
}

TEST(Clock, CpuTimestampMoves) {
  const std::uint64_t first = platform::CpuTimestamp();
  platform::SleepMilliseconds(1);
  EXPECT_NE(platform::CpuTimestamp(), first);
}

}  // namespace
