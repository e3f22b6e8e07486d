#include "racecontrol/rules/lapcapacity.h"

#include <cmath>

#include "racecontrol/rules/rulessession.h"

std::int32_t LapArrayCapacity(float sessionSeconds, std::int32_t raceLapLimit, bool raceSession) {
  // A negative or NaN length keeps no records (the float would not fit the count).
  if (!(sessionSeconds >= 0.0f)) return 0;
  const float perEight = sessionSeconds / 8.0f;
  std::int32_t capacity = kMaxLapCapacity;
  if (perEight <= static_cast<float>(kMaxLapCapacity)) {
    capacity = static_cast<std::int32_t>(std::nearbyint(perEight + 0.5f));  // halves to even
  }
  std::int64_t limit = raceLapLimit;
  if (raceSession && raceLapLimit < RulesSession::kNoLapLimit) limit += 5;
  if (limit < capacity) capacity = static_cast<std::int32_t>(limit < 0 ? 0 : limit);
  return capacity < kMaxLapCapacity ? capacity : kMaxLapCapacity;
}
