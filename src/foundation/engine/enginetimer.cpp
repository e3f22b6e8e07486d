/*
 * Measures running time by adding up counter ticks and converting them to seconds when asked.
 * SetSource has to succeed first; a timer then takes its readings through ReadCounter. Start, Run
 * and Stop switch between running (runStamp not 0) and stopped, with finished runs summed in
 * runTicks. Two static arrays of three timers serve the global lap functions, which return 0 while
 * the arrays are empty.
 */
#include "foundation/engine/enginetimer.h"

#include <vector>

#include "foundation/text/lasterror.h"
#include "foundation/base/systeminfo.h"
#include "foundation/engine/timercounters.h"

namespace {

constexpr double kTwoTo32 = 4294967296.0;
constexpr int kTimersPerArray = 3;

std::vector<EngineTimer> firstTimers;
std::vector<EngineTimer> secondTimers;

double LapOf(std::vector<EngineTimer>& timers, int index) {
  if (index < 0 || index >= static_cast<int>(timers.size())) return 0.0;
  return timers[static_cast<std::size_t>(index)].Lap();
}

}  // namespace

EngineTimer::EngineTimer() { ClearError(); }

void EngineTimer::SetSource(std::int32_t newSource) {
  double perTick = 0.0;
  if (newSource == 1) {
    const std::uint64_t frequency = PerformanceCounterFrequency();
    if (frequency != 0) perTick = 1.0 / static_cast<double>(frequency);
  } else if (newSource == 2) {
    SystemInfo* info = CurrentSystemInfo();
    const std::uint64_t megahertz = info != nullptr ? info->ClockRate() : 0;
    if (megahertz != 0) perTick = 1.0 / (static_cast<double>(megahertz) * 1e6);
  }
  // Zero means that the rate is unknown or the source number is neither 1 nor 2; the fields are
  // still untouched here.
  if (perTick == 0.0) return;

  source = newSource;
  secondsPerTick = perTick;
  // One step of the upper 32-bit word is worth 2^32 ticks, about 429.5 seconds at 10 MHz.
  secondsPerHighTick = perTick * kTwoTo32;
  // Read after source is set, because ReadCounter picks its counter by it.
  const std::uint64_t now = ReadCounter(nullptr, nullptr);
  startStamp = lapStamp = runStamp = now;
  runTicks = 0;
}

std::uint64_t EngineTimer::ReadCounter(std::uint32_t* high, std::uint32_t* low, std::int32_t which) {
  if (which == 0) which = source;
  std::uint64_t reading;
  if ((which & 1) != 0) {
    reading = ReadPerformanceCounter();
    if (reading < lastReading) reading = lastReading;
  } else {
    reading = ReadProcessorTimeStamp();
  }
  lastReading = reading;
  SplitTicks(reading, high, low);
  return reading;
}

void EngineTimer::Start(bool running) {
  if (!HasSource()) return;
  const std::uint64_t now = Now();
  startStamp = lapStamp = now;
  runTicks = 0;
  runStamp = running ? now : 0;
}

void EngineTimer::Run() {
  // A running timer is left alone, since a new stamp would drop the current run from the total.
  if (!HasSource() || runStamp != 0) return;
  runStamp = Now();
}

void EngineTimer::Stop() {
  if (!HasSource() || runStamp == 0) return;
  runTicks += Now() - runStamp;
  runStamp = 0;
}

void EngineTimer::Restart() {
  // The start and lap stamps stay, so SinceStart and Lap carry on across a restart.
  runTicks = 0;
  runStamp = Now();
}

double EngineTimer::Elapsed() {
  std::uint64_t ticks = runTicks;
  // Adds the open run without closing it: 300 ticks stored and 50 in the current run give 350, and
  // the timer keeps running.
  if (runStamp != 0) ticks += Now() - runStamp;
  return Seconds(ticks);
}

double EngineTimer::SinceStart() { return Seconds(Now() - startStamp); }

double EngineTimer::Lap() {
  // One reading ends this lap and begins the next, so no time is lost between them.
  const std::uint64_t now = Now();
  const double seconds = Seconds(now - lapStamp);
  lapStamp = now;
  return seconds;
}

double EngineTimer::Seconds(std::uint64_t ticks) const {
  return TicksToSeconds(ticks, secondsPerTick, secondsPerHighTick);
}

std::unique_ptr<EngineTimer> CreateEngineTimer(std::int32_t source) {
  auto timer = std::make_unique<EngineTimer>();
  timer->SetSource(source);
  return timer;
}

void CreateEngineTimers() {
  for (std::vector<EngineTimer>* timers : {&firstTimers, &secondTimers}) {
    // Building the temporary clears the last error; the copies do not run that constructor.
    timers->assign(kTimersPerArray, EngineTimer());
    for (EngineTimer& timer : *timers) timer.SetSource(1);
  }
}

void FreeEngineTimers() {
  firstTimers.clear();
  firstTimers.shrink_to_fit();
  secondTimers.clear();
  secondTimers.shrink_to_fit();
}

double EngineTimerLap(int index) { return LapOf(secondTimers, index); }

double EngineTimerLap2(int index) { return LapOf(firstTimers, index); }

void ResetFrameCounter(int index) {
  if (index < 0 || index >= static_cast<int>(secondTimers.size())) return;
  secondTimers[static_cast<std::size_t>(index)].Start(false);
}

void ReadTimeStamp(std::uint32_t* high, std::uint32_t* low) {
  if (high == nullptr || low == nullptr) return;
  SplitTicks(ReadProcessorTimeStamp(), high, low);
}
