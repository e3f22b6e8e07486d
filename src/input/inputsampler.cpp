/*
 * Times input samples in a ring of intervals and finds where a given moment falls between two of
 * them. Start builds the mutex, resets the ring and may launch Run, which calls Advance and then
 * the sample callback under that mutex. Locate walks the intervals back from the newest sample and
 * remembers its last answer, so successive answers never move backwards. Advance and Locate share
 * the ring, so their callers hold the mutex.
 */
#include "input/inputsampler.h"

#include <algorithm>

#include "platform/clock.h"

namespace {

constexpr int kSleepMilliseconds = 9;
constexpr double kShortestInterval = 1e-6;

// The second modulo is for negative positions, where % keeps the sign: -1 becomes -1 + 16 = 15.
int Wrap(int position) { return (position % InputSampler::kRingSize + InputSampler::kRingSize) % InputSampler::kRingSize; }

}  // namespace

void InputSampler::Start(std::function<void()> sample, bool runThread) {
  Stop();
  mutex_ = std::make_unique<std::mutex>();
  {
    std::lock_guard<std::mutex> lock(*mutex_);
    Reset();
    stop_ = false;
    sample_ = std::move(sample);
  }
  if (runThread) thread_ = std::thread([this] { Run(); });
}

void InputSampler::Stop() {
  if (mutex_ == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(*mutex_);
    stop_ = true;
  }
  // Joined without holding the mutex, because Run needs it to see stop_ and return.
  if (thread_.joinable()) thread_.join();
  mutex_.reset();
  sample_ = nullptr;
}

std::unique_lock<std::mutex> InputSampler::Lock() {
  return mutex_ != nullptr ? std::unique_lock<std::mutex>(*mutex_) : std::unique_lock<std::mutex>();
}

void InputSampler::Reset() {
  watch_.Init(1);
  watch_.Restart();
  latest = kRingSize - 1;
  sampleCount = 0;
  intervals.fill(static_cast<float>(kPeriod));
  lastSample = 0;
  lastOffset = 0.0f;
}

void InputSampler::Run() {
  for (;;) {
    std::unique_lock<std::mutex> lock(*mutex_);
    if (stop_) return;
    const double age = watch_.Elapsed();
    if (age > kMinimumAge) {
      // The lock spans both the ring step and the callback, so no other holder sees a new position
      // without its sample.
      Advance();
      if (sample_) sample_();
      lock.unlock();
      platform::SleepMilliseconds(kSleepMilliseconds);
    } else {
      lock.unlock();
      // The cast drops the fraction: an age of 0.0035 s leaves 5.5 ms and sleeps 5. The age is at
      // most 0.00675 here, so the sleep is at least 2 ms.
      platform::SleepMilliseconds(static_cast<int>((kPeriod - age) * 1000.0));
    }
  }
}

int InputSampler::Advance() {
  ++sampleCount;
  latest = Wrap(latest + 1);
  intervals[static_cast<std::size_t>(latest)] = static_cast<float>(watch_.Elapsed());
  watch_.Restart();
  return latest;
}

InputSampler::Position InputSampler::Locate(double offset) {
  const auto ring = [this](int position) { return static_cast<double>(intervals[static_cast<std::size_t>(position)]); };
  // Walk back to the interval that holds the moment.
  int b = latest;
  // c is the moment measured from the older end of interval b; below zero it lies further back.
  // With intervals of 0.009 and offset -0.012, c is -0.003, so one step back makes offset -0.003
  // and c 0.006, a fraction of about 0.67.
  double c = offset + ring(b);
  // The walk ends at latest + 2 because its older neighbour, latest + 1, is the oldest sample
  // still in the ring.
  const int oldest = Wrap(latest + 2);
  while (c < 0.0) {
    const int d = Wrap(b + kRingSize - 1);
    if (d == oldest) {
      b = d;
      offset = c + ring(d) >= 0.0 ? c : -ring(d);
      break;
    }
    b = d;
    offset = c;
    c = offset + ring(b);
  }
  // Never answer for an earlier moment than the previous call did.
  const std::int32_t n = sampleCount - Wrap(latest - b);
  if (n < lastSample || (n == lastSample && offset < static_cast<double>(lastOffset))) {
    // Steps forward by the difference in sample numbers: with n 18 and lastSample 19, b moves one
    // position on.
    b = Wrap(lastSample - n + b);
    offset = static_cast<double>(lastOffset);
  } else {
    lastOffset = static_cast<float>(offset);
    lastSample = n;
  }
  Position position;
  position.newer = b;
  position.older = Wrap(b + kRingSize - 1);
  // An offset after the newest sample extrapolates: 0.0045 past an interval of 0.009 gives 1.5.
  // The floor on the divisor covers an interval of zero.
  const double f = (offset + ring(b)) / std::max(ring(b), kShortestInterval);
  position.fraction = static_cast<float>(std::clamp(f, -1.0, 2.0));
  return position;
}

int InputSampler::FilterStart(int newer, int n) const {
  // From newer, only 15 minus its distance to latest intervals remain: three behind latest, a
  // request for 20 gets 12.
  return Wrap(newer - std::min(n, kRingSize - 1 - Wrap(latest - newer)));
}
