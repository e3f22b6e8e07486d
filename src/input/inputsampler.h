#pragma once
// InputSampler: the input mutex, the sampling thread and the ring of the
// last 16 sample intervals. The thread takes a sample whenever the newest
// one is older than 6.75 ms and otherwise sleeps out the rest of a 9 ms
// period; the physics can add a sample of its own between two (Locate).
//
// Sampling is on between Start and Stop. While it is off, Lock takes
// nothing. Stop ends the thread cooperatively: the stop flag is set under the
// mutex, the thread is joined, and only then does the mutex go.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/base/stopwatch.h"

class InputSampler {
 public:
  static constexpr int kRingSize = 16;
  static constexpr double kPeriod = 0.009;
  static constexpr double kMinimumAge = 0.00675;
  // A request may add a sample this long after the previous one.
  static constexpr double kRequestAge = 0.00225;

  // Where a moment lies in the ring: between the samples at older and newer,
  // at fraction (0 at older, 1 at newer; -1..2 at most).
  struct Position {
    int older = 0;
    int newer = 0;
    float fraction = 1.0f;
  };

  InputSampler() = default;
  ~InputSampler() { Stop(); }
  InputSampler(const InputSampler&) = delete;
  InputSampler& operator=(const InputSampler&) = delete;

  // Makes the mutex and resets the ring; with runThread the thread starts
  // and calls sample (mutex held) for each of its samples.
  void Start(std::function<void()> sample, bool runThread);
  void Stop();
  bool On() const { return mutex_ != nullptr; }
  bool ThreadRunning() const { return thread_.joinable(); }
  // The input mutex; an empty lock while sampling is off.
  std::unique_lock<std::mutex> Lock();

  // Ring step of one sample: the next position gets the time since the
  // previous sample. The caller holds the mutex. Answers the new position.
  int Advance();
  // The newest sample's age in seconds.
  double Age() { return watch_.Elapsed(); }
  // The ring position and fraction of the moment offset seconds after the
  // newest sample, never before the moment of the previous call. The caller
  // holds the mutex.
  Position Locate(double offset);
  // Positions of the n intervals that end at position newer (oldest first),
  // never older than the ring holds: the first interval's older position.
  int FilterStart(int newer, int n) const;

  std::array<float, kRingSize> intervals{};
  std::int32_t latest = kRingSize - 1;
  std::int32_t sampleCount = 0;
  std::int32_t lastSample = 0;
  float lastOffset = 0.0f;

 private:
  void Reset();
  void Run();

  StopWatch watch_;
  std::unique_ptr<std::mutex> mutex_;
  std::thread thread_;
  bool stop_ = false;  // under the mutex
  std::function<void()> sample_;
};
