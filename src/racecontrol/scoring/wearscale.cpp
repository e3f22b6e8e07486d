#include "racecontrol/scoring/wearscale.h"

#include <cmath>

namespace {

constexpr float kTwoHourRace = 7350.0f;  // 120 minutes plus the 150 s the time term adds
constexpr float kTimeTermPad = 150.0f;

}  // namespace

float WearScale(std::int32_t modLaps, float modMinutes, std::int32_t raceLaps, float raceTimeLimit) {
  float sum = 0.0f;
  int terms = 0;
  // Lap term: the mod's laps stretched to a two-hour race, against the race's laps.
  const float lapDivisor = static_cast<float>(raceLaps) + 1.0f;
  if (modLaps >= 0 && raceLaps != 0 && modMinutes > 0.0f && lapDivisor > 0.0f) {
    const float term = (static_cast<float>(modLaps) / modMinutes * 120.0f + 1.0f) / lapDivisor;
    if (std::isfinite(term)) {
      sum += term;
      ++terms;
    }
  }
  const float timeDivisor = raceTimeLimit + kTimeTermPad;
  if (raceTimeLimit > 0.0f && timeDivisor > 0.0f) {
    sum += kTwoHourRace / timeDivisor;
    ++terms;
  }
  return terms > 0 ? sum / static_cast<float>(terms) : 1.0f;
}
