#include "foundation/base/timedlock.h"

#include <chrono>

TimedLock* TimedLock::Acquire() { return AcquireWithin(timeoutMilliseconds); }

TimedLock* TimedLock::AcquireWithin(int milliseconds) {
  if (milliseconds < 0) {
    mutex_.lock();
    return this;
  }
  return mutex_.try_lock_for(std::chrono::milliseconds(milliseconds)) ? this : nullptr;
}

bool TimedLock::Release() {
  mutex_.unlock();
  return true;
}
