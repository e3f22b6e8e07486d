#pragma once
// The front-end script's stand-ins for the multiplayer pages' waits in a
// network weekend: the host's practice, which lasts until the clients it
// expects have loaded their cars (or a time limit passes) and then moves the
// session on to the race; and any machine's wait until its race session has
// begun. Both count real time, so a slow machine does not stretch them.
#include <string>

class NetworkWeekend {
 public:
  // Host: practice until `clients` remote cars are loaded or `seconds` of
  // real time have passed (0 clients: the whole time).
  void WaitForClients(int clients, double seconds);
  // Any machine: until the session is a race, at most `seconds`.
  void WaitForRace(double seconds);
  // Host: until every other machine has left the session, at most
  // `seconds` (they write their results at their own race's end).
  void WaitForLeavers(double seconds);
  // True while a wait goes on (frames go on); once it ends, false. A wait
  // that ran out of time reports it and, for the race wait, counts as a
  // failure.
  bool Step();
  bool Failed() const { return failed_; }

 private:
  enum class Wait { kNone, kClients, kRace, kLeavers };
  Wait wait_ = Wait::kNone;
  int clients_ = 0;
  double deadline_ = 0.0;
  bool failed_ = false;
};

// The cars of other machines loaded in this session.
int LoadedRemoteCars();
