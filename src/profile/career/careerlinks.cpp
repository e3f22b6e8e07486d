#include "profile/career/careerlinks.h"

#include <algorithm>

#include "profile/session/sessioncar.h"

namespace {

CareerLinks defaultLinks;
CareerLinks* registered = &defaultLinks;

}  // namespace

CareerLinks& careerLinks() { return *registered; }

void SetCareerLinks(CareerLinks* links) { registered = links != nullptr ? links : &defaultLinks; }

std::int32_t LapsLed(const SessionCar& car) {
  const auto records = static_cast<std::int32_t>(std::min<std::size_t>(car.lapTimes.size(), SessionCar::kMaxLapRecords));
  const std::int32_t counted = std::min(records, std::max(car.completedLaps, 0));
  std::int32_t led = 0;
  for (std::int32_t lap = 0; lap < counted; ++lap) {
    if (careerLinks().LedLap(car, lap)) ++led;
  }
  return led;
}
