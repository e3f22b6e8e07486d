#pragma once
// The single-instance lock: held for the life of the program so that a second
// copy can tell that one already runs. It is an advisory lock on a file in the
// user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder), so it
// vanishes with the process however the process ends. VELORA_INSTANCE_LOCK_DIR
// names another folder (tests use it to run copies side by side).
#include <string>

namespace platform {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  enum class Result { Acquired, HeldElsewhere, Failed };
  // name: a plain name (no separators); the lock file is "<name>.lock".
  Result Acquire(const std::string& name);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }
  // After Acquire failed: what went wrong, naming the lock file and the
  // system's reason (for example a lock folder that does not exist).
  const std::string& Failure() const { return failure_; }

 private:
  Result Fail(std::string failure);

  int fd_ = -1;
  std::string failure_;
};

}  // namespace platform
