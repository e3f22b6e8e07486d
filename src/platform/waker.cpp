/*
 * Lets one thread cut short another's timed wait through an eventfd counter that poll watches.
 * Without a descriptor, Wake does nothing and Wait sleeps its full time.
 */
#include "platform/waker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/clock.h"

namespace platform {

Waker::Waker() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Waker::~Waker() {
  if (fd_ >= 0) close(fd_);
}

void Waker::Wake() {
  if (fd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

bool Waker::Wait(int milliseconds) {
  if (fd_ < 0) {
    SleepMilliseconds(milliseconds);
    return false;
  }
  pollfd entry{fd_, POLLIN, 0};
  if (poll(&entry, 1, milliseconds) <= 0) return false;
  std::uint64_t count = 0;
  // Reading resets the counter to zero, so several Wakes before a Wait end just one Wait.
  [[maybe_unused]] const ssize_t got = read(fd_, &count, sizeof count);
  return true;
}

}  // namespace platform
