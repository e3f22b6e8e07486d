#pragma once
// Wakes a thread that waits with a time-out: Wait sleeps until the time has
// passed or Wake was called (from any thread). A Wake before the Wait ends
// that Wait at once. Built on an eventfd.
namespace platform {

class Waker {
 public:
  Waker();
  ~Waker();
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;

  void Wake();
  // Waits at most the given milliseconds; true when woken.
  bool Wait(int milliseconds);

 private:
  int fd_ = -1;
};

}  // namespace platform
