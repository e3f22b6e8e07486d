#include "menus/racelength.h"

#include <algorithm>

double ExpectedRaceLength(int laps, double timeLimit, double trackLength, double referenceLap) {
  const double lapTime = std::max(referenceLap, std::max(trackLength, 0.0) / kSlowPace);
  const bool byLaps = laps > 0;
  const bool byTime = timeLimit > 0.0;
  if (!byLaps && !byTime) return -1.0;
  const double lapRace = (laps + 1) * lapTime;
  const double timedRace = timeLimit + kTimedRaceExtraLaps * lapTime;
  const double race = byLaps && byTime ? std::min(lapRace, timedRace) : byLaps ? lapRace : timedRace;
  return race + kGridTime;
}
