/*
 * Turns differences between performance counter readings into seconds. Init() stores the frequency
 * and the start stamp that the other methods rely on; until it succeeds the frequency stays 0 and
 * they return without reading the counter.
 */
#include "foundation/base/stopwatch.h"

#include <limits>

#include "foundation/engine/timercounters.h"

void StopWatch::Init(std::int32_t newMode) {
  if (newMode != 1) return;
  const std::uint64_t counterFrequency = PerformanceCounterFrequency();
  // The frequency is kept in 32 bits; a counter faster than that cannot serve.
  if (counterFrequency == 0 || counterFrequency > std::numeric_limits<std::uint32_t>::max()) return;
  startStamp = ReadPerformanceCounter();
  frequency = static_cast<std::uint32_t>(counterFrequency);
  lapStamp = startStamp;
  mode = newMode;
  // The seconds in 2^32 ticks, about 429.5 at 10,000,000 ticks per second.
  secondsPerHighTick = 4294967296.0 / frequency;
}

void StopWatch::Restart() {
  if (frequency == 0) return;
  startStamp = ReadPerformanceCounter();
  lapStamp = startStamp;
}

void StopWatch::Read(std::uint32_t* high, std::uint32_t* low) {
  if (!Reads()) return;
  SplitTicks(ReadPerformanceCounter(), high, low);
}

double StopWatch::Elapsed() {
  if (!Reads()) return 0.0;
  return Seconds(ReadPerformanceCounter() - startStamp);
}

double StopWatch::Lap() {
  if (!Reads()) return 0.0;
  // One reading both ends this lap and starts the next, so no ticks are lost between laps.
  const std::uint64_t now = ReadPerformanceCounter();
  const double seconds = Seconds(now - lapStamp);
  lapStamp = now;
  return seconds;
}

double StopWatch::Seconds(std::uint64_t ticks) const {
  return TicksToSeconds(ticks, 1.0 / frequency, secondsPerHighTick);
}
