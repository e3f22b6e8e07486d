/*
 * Counts SIGINT and SIGTERM in a handler and lets ordinary code collect them later. The handler
 * only touches two atomics: a count that TakePendingTermination uses up, and the first signal's
 * number, which stays set for the name and exit status.
 */
#include "platform/terminationsignal.h"

#include <signal.h>

#include <atomic>

namespace platform {
namespace {

// Termination signals received and not yet turned into CloseRequested events.
std::atomic<int> pendingTerminations{0};
// The number of the first one received, 0 before any.
std::atomic<int> firstTermination{0};
// A handler can interrupt its own thread anywhere; a lock held by the interrupted code would never
// be released.
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free counters");

void OnTerminationSignal(int signal) {
  int none = 0;
  // Succeeds only while the value is still 0, so later signals don't replace the first.
  firstTermination.compare_exchange_strong(none, signal, std::memory_order_relaxed);
  pendingTerminations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void InstallTerminationHandler() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool TakePendingTermination() {
  int pending = pendingTerminations.load(std::memory_order_relaxed);
  while (pending > 0) {
    // A failed exchange reloads pending, so the loop tests the fresh count and never takes it
    // below zero.
    if (pendingTerminations.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed)) return true;
  }
  return false;
}

int TerminationSignal() { return firstTermination.load(std::memory_order_relaxed); }

const char* TerminationSignalName() {
  switch (TerminationSignal()) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "";
  }
}

int TerminationExitStatus() {
  const int signal = TerminationSignal();
  return signal != 0 ? 128 + signal : 0;
}

}  // namespace platform
