/*
 * Turns a track's length and its claimed reference lap into bounded lap and race times, so that
 * bad content cannot stretch or shrink the race watch's limit without bound.
 */
#include "menus/racelength.h"

#include <algorithm>
#include <cmath>

#include "racecontrol/rules/rulessession.h"

double SlowestLapTime(double trackLength) { return std::max(trackLength, 0.0) / kSlowestPace; }

bool PlausibleReferenceLap(double trackLength, double referenceLap) {
  return std::isfinite(referenceLap) && referenceLap > 0.0 && referenceLap <= SlowestLapTime(trackLength);
}

double GuardLapTime(double trackLength, double referenceLap) {
  const double quickest = std::max(trackLength, 0.0) / kSlowPace;
  if (!std::isfinite(referenceLap)) return quickest;
  // On 5000 m the bounds are 250 s and 1000 s, so a claimed lap of 90 s is given 250 s.
  return std::clamp(referenceLap, quickest, SlowestLapTime(trackLength));
}

double ExpectedRaceLength(int laps, double timeLimit, double trackLength, double referenceLap) {
  const double lapTime = GuardLapTime(trackLength, referenceLap);
  const bool byLaps = laps > 0;
  const bool byTime = timeLimit > 0.0;
  if (!byLaps && !byTime) return -1.0;
  // Ten laps at 250 s give 11 * 250 = 2750 s, and the grid time makes it 2810 s.
  const double lapRace = (laps + 1) * lapTime;
  const double timedRace = timeLimit + kTimedRaceExtraLaps * lapTime;
  const bool timeCanEnd = !byLaps || laps > RulesSession::kTimedRaceLapLimit;
  const double race = !byTime ? lapRace : !timeCanEnd ? lapRace : byLaps ? std::min(lapRace, timedRace) : timedRace;
  return race + kGridTime;
}

double OneLapRaceLength(double trackLength, double referenceLap) {
  const double lapTime =
      PlausibleReferenceLap(trackLength, referenceLap) ? referenceLap : GuardLapTime(trackLength, referenceLap);
  // With a plausible 90 s lap this is 2 * 90 + 60 = 240 s.
  return 2 * lapTime + kGridTime;
}
