#include "foundation/base/timedlock.h"

#include <chrono>
#include <thread>

TimedLock* TimedLock::Acquire() { return AcquireWithin(timeoutMilliseconds); }

// A timed wait is a short series of attempts rather than the system's timed
// lock, which the thread checker cannot follow.
TimedLock* TimedLock::AcquireWithin(int milliseconds) {
  if (milliseconds < 0) {
    mutex_.lock();
    return this;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!mutex_.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return this;
}

bool TimedLock::Release() {
  mutex_.unlock();
  return true;
}
