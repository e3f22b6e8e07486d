/*
 * Rounds and clamps distances, then adds them with saturation.
 */
#include "vehicle/slots/odometer.h"

#include <cmath>
#include <limits>

std::uint32_t SessionDistance(float metres) {
  if (!(metres > 0.0f)) return 0;  // negative and NaN
  const double rounded = std::nearbyint(static_cast<double>(metres));
  return rounded >= kMaxSessionDistance ? kMaxSessionDistance : static_cast<std::uint32_t>(rounded);
}

std::uint32_t AddToOdometer(std::uint32_t odometer, float metres) {
  const std::uint32_t add = SessionDistance(metres);
  // The room is compared before adding because the sum itself could wrap: at 4294967290 the room
  // is 5, so adding 10 gives 4294967295.
  const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - odometer;
  return add > room ? std::numeric_limits<std::uint32_t>::max() : odometer + add;
}
