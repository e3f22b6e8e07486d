/*
 * Holds one timed wait at a time for a network weekend. A WaitFor call sets the kind of wait and
 * its deadline, and Step, asked repeatedly, answers true until the condition is met or the
 * deadline passes. A new WaitFor call replaces the wait before it, but a failed race wait stays
 * recorded in failed_.
 */
#include "menus/networkweekend.h"

#include <cstdio>

#include "app/game.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "platform/clock.h"
#include "racecontrol/field/fieldvehicles.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kRemoteControl = 2;
constexpr std::int32_t kFirstRace = Game::kRace1;
constexpr std::int32_t kLastRace = Game::kRace4;

}  // namespace

int LoadedRemoteCars() {
  int count = 0;
  for (Slot* slot : FieldVehicles().Active())
    if (slot->ControlKind() == kRemoteControl) ++count;
  return count;
}

void NetworkWeekend::WaitForClients(int clients, double seconds) {
  wait_ = Wait::kClients;
  clients_ = clients;
  deadline_ = platform::MonotonicSeconds() + seconds;
  TRACE(1, "Network weekend: practice until %d client cars are loaded (at most %.0f s)", clients, seconds);
}

void NetworkWeekend::WaitForRace(double seconds) {
  wait_ = Wait::kRace;
  deadline_ = platform::MonotonicSeconds() + seconds;
}

void NetworkWeekend::WaitForLeavers(double seconds) {
  wait_ = Wait::kLeavers;
  deadline_ = platform::MonotonicSeconds() + seconds;
}

bool NetworkWeekend::Step() {
  const bool late = platform::MonotonicSeconds() > deadline_;
  if (wait_ == Wait::kClients) {
    const int loaded = LoadedRemoteCars();
    // With 3 clients expected, 2 loaded cars keep the practice going and the third ends it. With 0
    // no count can end it, so only the deadline does.
    if (!late && (clients_ <= 0 || loaded < clients_)) return true;
    TRACE(1, "Network weekend: %d client cars loaded%s; on to the race", loaded, late ? " when the time ran out" : "");
    if (!Linked<NetCommService>().StartRaceSession()) TRACE(1, "Network weekend: the session could not move on");
  } else if (wait_ == Wait::kRace) {
    const bool race = game.sessionType >= kFirstRace && game.sessionType <= kLastRace;
    if (!race && !late) return true;
    if (!race) {
      const char* line = "Network weekend: the race session did not begin in time";
      std::fprintf(stderr, "%s\n", line);
      TRACE(1, "%s", line);
      failed_ = true;
    }
  } else if (wait_ == Wait::kLeavers) {
    // The count includes this machine, so 1 node means that the others have gone.
    const int others = Linked<NetCommService>().GetNodeCount() - 1;
    if (others > 0 && !late) return true;
    if (others > 0) TRACE(1, "Network weekend: %d machines still in the session when the host leaves", others);
  }
  // Clearing the wait makes later calls return false at once.
  wait_ = Wait::kNone;
  return false;
}
