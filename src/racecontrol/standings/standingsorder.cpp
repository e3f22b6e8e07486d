/*
 * Compares cars for the standings and sorts them in place. The session type and phase choose one
 * of three orders, and StandsBefore settles eligibility before handing the pair to that order's
 * comparison. These comparisons work through their criteria as -1, 0 or 1, and the first one that
 * differs decides. All of them end in place and slot id.
 */
#include "racecontrol/standings/standingsorder.h"

#include <algorithm>
#include <cmath>

#include "profile/session/sessionslots.h"
#include "racecontrol/rules/vehiclerules.h"

StandingsOrder StandingsOrderFor(std::int32_t sessionType, std::int32_t phase) {
  if (!IsRaceSessionType(sessionType)) return StandingsOrder::kTimed;
  // Phases up to 4 count as before the green.
  return phase <= 4 ? StandingsOrder::kGrid : StandingsOrder::kRunning;
}

namespace {

// -1, 0 or 1 as a sorts before, with or after b.
int Ascending(std::int32_t a, std::int32_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

// A value that is no number sorts as the largest, so the order stays strict.
int Ascending(float a, float b) {
  // Two NaNs tie and a single one goes last. Plain comparisons would call NaN equal to everything,
  // which breaks the ordering std::sort requires.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) == std::isnan(b) ? 0 : (std::isnan(a) ? 1 : -1);
  return a < b ? -1 : (b < a ? 1 : 0);
}

int ByPlaceThenSlot(const VehicleRules& a, const VehicleRules& b) {
  if (const int c = Ascending(a.place, b.place)) return c;
  // Slot ids settle what places leave equal, so the result does not hang on the input order, which
  // std::sort does not preserve.
  return Ascending(a.SlotId(), b.SlotId());
}

// Disqualified cars after the others, among themselves by place. False
// when neither car is disqualified (the caller's order decides).
bool DisqualifiedOrder(const VehicleRules& a, const VehicleRules& b, int& result) {
  const bool da = a.finishStatus == VehicleRules::kDisqualified;
  const bool db = b.finishStatus == VehicleRules::kDisqualified;
  if (!da && !db) return false;
  result = da != db ? (da ? 1 : -1) : ByPlaceThenSlot(a, b);
  return true;
}

int Timed(const VehicleRules& a, const VehicleRules& b) {
  if (int c = 0; DisqualifiedOrder(a, b, c)) return c;
  // A negative best lap means that no lap has been set. Two such cars skip the time comparison and
  // go straight to place.
  const bool na = a.bestLap < 0.0f;
  const bool nb = b.bestLap < 0.0f;
  if (na != nb) return na ? 1 : -1;
  if (!na) {
    if (const int c = Ascending(a.bestLap, b.bestLap)) return c;
  }
  return ByPlaceThenSlot(a, b);
}

int Grid(const VehicleRules& a, const VehicleRules& b) {
  if (const int c = Ascending(a.gridPosition, b.gridPosition)) return c;
  return ByPlaceThenSlot(a, b);
}

int Running(const VehicleRules& a, const VehicleRules& b) {
  if (int c = 0; DisqualifiedOrder(a, b, c)) return c;
  // The arguments are swapped to sort downward: 12 laps against 10 gives -1 for the car with 12.
  if (const int c = Ascending(b.lapsCompleted, a.lapsCompleted)) return c;
  const bool fa = a.finishStatus == VehicleRules::kFinished;
  const bool fb = b.finishStatus == VehicleRules::kFinished;
  if (fa != fb) return fa ? 1 : -1;
  if (fa) {
    if (const int c = Ascending(a.totalTime, b.totalTime)) return c;
    return ByPlaceThenSlot(a, b);
  }
  // Before the first completed lap, a car that has started its lap goes ahead of one that has not,
  // whatever their lap distances say.
  if (a.lapsCompleted == 0) {
    const bool sa = a.lapValidity != VehicleRules::kNoLapStarted;
    const bool sb = b.lapValidity != VehicleRules::kNoLapStarted;
    if (sa != sb) return sa ? -1 : 1;
  }
  // The sector is compared before the distance, so a car in a later sector leads even if its
  // distance reads lower.
  if (const int c = Ascending(b.sector, a.sector)) return c;
  if (const int c = Ascending(b.lapDistance, a.lapDistance)) return c;
  return ByPlaceThenSlot(a, b);
}

}  // namespace

bool StandsBefore(StandingsOrder order, const VehicleRules& a, const VehicleRules& b) {
  if (a.eligible != b.eligible) return a.eligible;
  switch (order) {
    case StandingsOrder::kTimed:
      return Timed(a, b) < 0;
    case StandingsOrder::kGrid:
      return Grid(a, b) < 0;
    case StandingsOrder::kRunning:
      return Running(a, b) < 0;
  }
  return false;
}

void SortStandings(StandingsOrder order, std::span<VehicleRules*> cars) {
  std::sort(cars.begin(), cars.end(),
            [order](const VehicleRules* a, const VehicleRules* b) { return StandsBefore(order, *a, *b); });
}
