#pragma once
// A lock with a time-out, shared by the sound streams and the network
// transport for their guarded values. The thread that holds it may take it
// again (the transport's drop path does). The owner word belongs to the
// user: it is read and written only while the lock is held.
#include <cstdint>
#include <mutex>

class TimedLock {
 public:
  // Waits up to the time-out (-1: for ever); this lock, or null on time-out.
  TimedLock* Acquire();
  // Waits up to the given milliseconds instead of the stored time-out.
  TimedLock* AcquireWithin(int milliseconds);
  // False when the calling thread does not hold it.
  bool Release();

  std::int32_t ownerWord = 0;
  int timeoutMilliseconds = -1;

 private:
  std::recursive_mutex mutex_;
};

// Holds a TimedLock for a scope when it could be had; check Held().
class TimedLockHold {
 public:
  explicit TimedLockHold(TimedLock& lock) : lock_(lock.Acquire()) {}
  TimedLockHold(TimedLock& lock, int milliseconds) : lock_(lock.AcquireWithin(milliseconds)) {}
  ~TimedLockHold() {
    if (lock_ != nullptr) lock_->Release();
  }
  TimedLockHold(const TimedLockHold&) = delete;
  TimedLockHold& operator=(const TimedLockHold&) = delete;
  bool Held() const { return lock_ != nullptr; }

 private:
  TimedLock* lock_;
};
