/*
 * Keeps one open, flock-ed file descriptor as the sign that this copy runs. Acquire checks the
 * name, picks the folder, opens the file and tries the lock without waiting; fd_ is set only once
 * the lock is held. Failures go through Fail, which keeps the text for Failure.
 */
#include "platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// With runtime folder /run/user/1000, "game" gives /run/user/1000/game.lock; with no folder set
// and user id 1000 it gives /tmp/game-1000.lock.
std::string LockFilePath(const std::string& name) {
  std::string folder = Environment("VELORA_INSTANCE_LOCK_DIR");
  if (folder.empty()) folder = Environment("XDG_RUNTIME_DIR");
  std::string file = name + ".lock";
  if (folder.empty()) {
    // The temporary folder is shared by all users: the user id keeps them apart.
    folder = Environment("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    file = name + "-" + std::to_string(getuid()) + ".lock";
  }
  if (folder.back() != '/') folder += '/';
  return folder + file;
}

// The lock file and the reason the last system call gave.
std::string SystemFailure(const std::string& path) {
  return "\"" + path + "\": " + std::error_code(errno, std::generic_category()).message();
}

bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::Acquire(const std::string& name) {
  // A lock already held is given up first, even if the new attempt then fails.
  Release();
  failure_.clear();
  if (!IsPlainName(name)) return Fail("\"" + name + "\" is not a plain lock name");
  const std::string path = LockFilePath(name);
  // O_NOFOLLOW: in a shared folder someone else's symbolic link must not pick our file.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Fail(SystemFailure(path));
  int status;
  do {
    // LOCK_NB answers at once instead of waiting for the holder; a signal's interruption is simply
    // tried again.
    status = flock(fd, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status != 0) {
    // close may overwrite errno, so the code is saved and put back for SystemFailure.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return Result::HeldElsewhere;
    errno = error;
    return Fail(SystemFailure(path));
  }
  fd_ = fd;
  return Result::Acquired;
}

InstanceLock::Result InstanceLock::Fail(std::string failure) {
  failure_ = std::move(failure);
  return Result::Failed;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  // The file itself stays in the folder; only the lock on it counts.
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

}  // namespace platform
