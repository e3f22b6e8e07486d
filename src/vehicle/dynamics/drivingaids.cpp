/*
 * Picks the word for an aid's level: auto shifting has its own four, and for the others the
 * maximum matters, so level 1 of 1 is "On" but 1 of 3 is "Low".
 */
#include "vehicle/dynamics/drivingaids.h"

const char* AidLevelText(std::int32_t aid, std::int32_t level, std::int32_t maximum) {
  if (aid == kAutoShiftingAid) {
    static constexpr std::array<const char*, 4> kShifting{"Off", "Upshifts", "Downshifts", "On"};
    return level >= 0 && level <= 3 ? kShifting[static_cast<std::size_t>(level)] : "On";
  }
  switch (level) {
    case 0:
      return "Off";
    case 1:
      return maximum == 1 ? "On" : "Low";
    case 2:
      return maximum == 2 ? "High" : "Medium";
    default:
      return "High";
  }
}
