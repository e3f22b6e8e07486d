// EngineTimer and StopWatch on counters the test moves by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/engine/enginetimer.h"
#include "foundation/text/lasterror.h"
#include "foundation/engine/loadprogress.h"
#include "foundation/base/stopwatch.h"
#include "foundation/base/systeminfo.h"
#include "foundation/engine/timercounters.h"

namespace {

constexpr std::uint64_t kFrequency = 1000;  // one tick per millisecond

std::uint64_t counterTicks = 0;
std::uint64_t stampTicks = 0;

std::uint64_t FakeCounter() { return counterTicks; }
std::uint64_t FakeStamp() { return stampTicks; }

constexpr TimerCounters kFakeCounters{FakeCounter, kFrequency, FakeStamp};

class TimersTest : public testing::Test {
 protected:
  void SetUp() override {
    counterTicks = 1'000'000;
    stampTicks = 5'000'000;
    SetTimerCounters(&kFakeCounters);
  }
  void TearDown() override {
    FreeEngineTimers();
    SetCurrentSystemInfo(nullptr);
    SetTimerCounters(nullptr);
  }
  static void Advance(double seconds) { counterTicks += static_cast<std::uint64_t>(seconds * kFrequency); }
};

TEST_F(TimersTest, StopAndRunAccumulateOnlyRunningTime) {
  EngineTimer timer;
  timer.SetSource(1);
  Advance(2.0);
  timer.Stop();
  Advance(5.0);  // stopped: not counted
  timer.Stop();  // a second stop adds nothing
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 2.0);
  timer.Run();
  Advance(1.0);
  timer.Run();  // already running: the run keeps its beginning
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 3.0);
  EXPECT_DOUBLE_EQ(timer.SinceStart(), 8.0);

  // The names other modules use behave the same way.
  timer.Resume();
  Advance(1.0);
  timer.Pause();
  Advance(0.5);
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 3.5);
  timer.Hold();
  Advance(0.25);
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.25);
}

TEST_F(TimersTest, StartAndLap) {
  EngineTimer timer;
  timer.SetSource(1);
  Advance(4.0);
  timer.Start(false);
  Advance(1.0);
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 0.0);  // started stopped
  EXPECT_DOUBLE_EQ(timer.SinceStart(), 1.0);
  EXPECT_DOUBLE_EQ(timer.Lap(), 1.0);
  Advance(0.5);
  EXPECT_DOUBLE_EQ(timer.Lap(), 0.5);
  timer.Start(true);
  Advance(2.0);
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 2.0);
}

TEST_F(TimersTest, TimerWithoutSourceIgnoresStartRunAndStop) {
  EngineTimer timer;
  EXPECT_EQ(timer.source, 0);
  timer.Start(true);
  timer.Run();
  timer.Stop();
  EXPECT_EQ(timer.startStamp, 0u);
  EXPECT_EQ(timer.runStamp, 0u);
  EXPECT_EQ(timer.runTicks, 0u);
  EXPECT_EQ(timer.lastReading, 0u);
}

TEST_F(TimersTest, ConstructionClearsTheLastError) {
  SetError(kEngineError, "something failed");
  EngineTimer timer;
  std::int32_t code = 1;
  std::string text = "x";
  GetError(&code, &text);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "");
}

TEST_F(TimersTest, DifferenceAcrossTheHighWord) {
  counterTicks = 0xFFFFFF00u;
  EngineTimer timer;
  timer.SetSource(1);
  counterTicks = 0x1'0000'0100u;  // 0x200 ticks later
  std::uint32_t high = 0, low = 0;
  timer.ReadCounter(&high, &low);
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(low, 0x100u);
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 0x200 / static_cast<double>(kFrequency));

  counterTicks = 0x2'FFFF'FF00u;
  timer.Restart();
  counterTicks += 0x1'0000'0200u;  // crosses a high word and adds a whole 2^32 ticks
  EXPECT_DOUBLE_EQ(timer.Elapsed(), (4294967296.0 + 0x200) / kFrequency);
}

TEST_F(TimersTest, ReadingsNeverGoBack) {
  EngineTimer timer;
  timer.SetSource(1);
  Advance(3.0);
  EXPECT_DOUBLE_EQ(timer.Lap(), 3.0);
  counterTicks -= 2 * kFrequency;  // the counter jumps back
  EXPECT_DOUBLE_EQ(timer.Lap(), 0.0);
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 3.0);
}

TEST_F(TimersTest, TimeStampSourceNeedsTheSystemInformation) {
  EngineTimer timer;
  timer.SetSource(2);  // no system information object: the timer stays without a source
  EXPECT_EQ(timer.source, 0);
  EXPECT_EQ(timer.secondsPerTick, 0.0);

  SystemInfo info;
  info.SetClockRate(2);
  SetCurrentSystemInfo(&info);
  timer.SetSource(2);
  EXPECT_EQ(timer.source, 2);
  stampTicks += 3'000'000;
  EXPECT_DOUBLE_EQ(timer.Elapsed(), 1.5);
}

// Counters that move on every reading: 4 ms of the performance counter and
// 36000 time-stamp ticks. A round waits three counter readings (12 ms) between
// two stamp readings: a 3 MHz time stamp.
int countersRead = 0;
std::uint64_t MovingCounter() { return ++countersRead, counterTicks += 4; }
std::uint64_t MovingStamp() { return ++countersRead, stampTicks += 36'000; }
constexpr TimerCounters kMovingCounters{MovingCounter, kFrequency, MovingStamp};

TEST_F(TimersTest, SystemInfoMeasuresTheTimeStampRateOnceWhenFirstAsked) {
  SetTimerCounters(&kMovingCounters);
  countersRead = 0;
  SystemInfo info;
  info.Identify();
  EXPECT_EQ(countersRead, 0);
  EXPECT_EQ(info.ClockRate(), 3u);
  EXPECT_EQ(info.ClockRate(), 3u);
  EXPECT_EQ(countersRead, SystemInfo::kMeasureRounds * 6);

  SetTimerCounters(nullptr);  // the real counters give a real rate
  info.Identify();
  EXPECT_GT(info.ClockRate(), 0u);
}

TEST_F(TimersTest, GlobalTimerArrays) {
  EXPECT_EQ(EngineTimerLap(0), 0.0);  // none before they are created
  CreateEngineTimers();
  Advance(0.5);
  EXPECT_DOUBLE_EQ(EngineTimerLap(0), 0.5);
  EXPECT_DOUBLE_EQ(EngineTimerLap2(2), 0.5);
  Advance(0.25);
  EXPECT_DOUBLE_EQ(EngineTimerLap(0), 0.25);
  EXPECT_EQ(EngineTimerLap(3), 0.0);
  EXPECT_EQ(EngineTimerLap2(-1), 0.0);
  FreeEngineTimers();
  EXPECT_EQ(EngineTimerLap(0), 0.0);
}

TEST_F(TimersTest, ReadTimeStampNeedsBothOutputs) {
  stampTicks = 0x0000'0007'0000'0009u;
  std::uint32_t high = 0, low = 0;
  ReadTimeStamp(&high, nullptr);
  EXPECT_EQ(high, 0u);
  ReadTimeStamp(&high, &low);
  EXPECT_EQ(high, 7u);
  EXPECT_EQ(low, 9u);
}

TEST_F(TimersTest, StopWatchElapsedAndLap) {
  StopWatch watch;
  EXPECT_EQ(watch.Elapsed(), 0.0);  // nothing before Init
  watch.Restart();
  EXPECT_EQ(watch.startStamp, 0u);

  watch.Init(1);
  EXPECT_EQ(watch.frequency, kFrequency);
  Advance(1.5);
  EXPECT_DOUBLE_EQ(watch.Lap(), 1.5);  // the first lap counts from Init
  Advance(0.25);
  EXPECT_DOUBLE_EQ(watch.Lap(), 0.25);
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 1.75);
  watch.Restart();
  Advance(1.0);
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 1.0);
  EXPECT_DOUBLE_EQ(watch.Lap(), 1.0);

  counterTicks = 0xFFFF'FFF0u;
  watch.Restart();
  counterTicks += 0x20;
  EXPECT_DOUBLE_EQ(watch.Elapsed(), 0x20 / static_cast<double>(kFrequency));
}

TEST_F(TimersTest, LoadProgressIsThrottled) {
  static std::vector<std::pair<bool, float>> calls;
  calls.clear();
  ReportLoadProgress(false);  // no callback: nothing
  SetLoadProgressCallback([](bool final, float fraction) { calls.emplace_back(final, fraction); }, 2.0f);
  SetLoadProgressTotal(10, 0.8f);

  ReportLoadProgress(false);  // within half a second of the throttle's start: dropped
  Advance(0.6);
  ReportLoadProgress(false);
  Advance(0.3);
  ReportLoadProgress(false);  // dropped
  ReportLoadProgress(true);   // a final report always goes through
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(false, 0.8f * 2 / 10));
  EXPECT_EQ(calls[1], std::make_pair(true, 0.8f * 4 / 10));

  ClearError();
  for (int step = 5; step <= 11; ++step) {
    Advance(1.0);
    ReportLoadProgress(false);
  }
  // The eleventh step of ten: the error is noted and the value stays at the fraction.
  std::int32_t code = 0;
  std::string text;
  GetError(&code, &text);
  EXPECT_EQ(code, -2);
  EXPECT_EQ(text, "Total scene callback ins count is incorrect");
  EXPECT_EQ(calls.back(), std::make_pair(false, 0.8f));

  SetLoadProgressCallback(nullptr, 1.0f);
  loadProgress.timer = EngineTimer();
  ClearError();
}

}  // namespace
