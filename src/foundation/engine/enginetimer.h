#pragma once
// Engine stopwatch measuring wall-clock seconds from either the performance
// counter (source 1) or the CPU time-stamp counter (source 2). Pausing and
// resuming adds up only the time it ran; it also reports lap times.
// A timer without a source (secondsPerTick 0) ignores Start, Run and Stop.
#include <cstdint>
#include <memory>

class EngineTimer {
 public:
  // Clears the last error and every field.
  EngineTimer();

  // Source 1: the performance counter; 2: the processor time stamp, at the rate
  // of the system information object. The timer then runs from now with a zero
  // total. A source whose rate cannot be had leaves the timer unchanged.
  void SetSource(std::int32_t source);
  // Samples a counter: source 0 means this timer's own; bit 0 set selects the
  // performance counter, otherwise the time stamp is read. A performance
  // counter reading below lastReading is replaced by lastReading, so readings
  // never go back. Stores and returns the value used; outputs may be null.
  std::uint64_t ReadCounter(std::uint32_t* high, std::uint32_t* low, std::int32_t source = 0);

  // Start and lap from now with a zero total; running or stopped as asked.
  void Start(bool running);
  // Continues a stopped timer.
  void Run();
  // Stops a running timer, adding the run to the total.
  void Stop();
  // Zero total, running from now.
  void Restart();
  // Seconds of running time.
  double Elapsed();
  // Seconds since the last start, stops included.
  double SinceStart();
  // Seconds since the last lap; the lap then begins anew.
  double Lap();

  // The names other modules know these operations by: Pause continues a
  // stopped timer, Resume stops a running one, Hold restarts it from zero.
  void Pause() { Run(); }
  void Resume() { Stop(); }
  void Hold() { Restart(); }

  std::int32_t source = 0;  // 0 none, 1 performance counter, 2 CPU time stamp
  double secondsPerTick = 0.0;
  double secondsPerHighTick = 0.0;
  std::uint64_t startStamp = 0;
  std::uint64_t lapStamp = 0;
  std::uint64_t runTicks = 0;
  std::uint64_t runStamp = 0;  // 0 while stopped
  std::uint64_t lastReading = 0;

 private:
  bool HasSource() const { return secondsPerTick != 0.0; }
  std::uint64_t Now() { return ReadCounter(nullptr, nullptr); }
  double Seconds(std::uint64_t ticks) const;
};

std::unique_ptr<EngineTimer> CreateEngineTimer(std::int32_t source);

// Two global sets of three performance-counter timers; their lap times are
// used as frame times. Engine start-up makes them (skipped with start flag
// 0x04) and shutdown deletes them.
void CreateEngineTimers();
void FreeEngineTimers();
// Lap of timer index of the second array; 0 when there is no such timer.
double EngineTimerLap(int index);
// The same for the first array.
double EngineTimerLap2(int index);
// Restarts timer index of the second array from zero, stopped; nothing when
// there is no such timer.
void ResetFrameCounter(int index);

// The processor time stamp in two words; nothing unless both outputs are given.
void ReadTimeStamp(std::uint32_t* high, std::uint32_t* low);
