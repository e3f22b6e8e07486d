/*
 * Counts the laps a car led by asking the registered CareerLinks about each completed lap that
 * falls within the car's lap records.
 */
#include "profile/career/careerlinks.h"

#include <algorithm>

#include "foundation/base/link.h"
#include "profile/session/sessioncar.h"

bool CareerLinks::LedLap(const SessionCar& car, std::int32_t lap) { return car.Rules().LedLap(lap); }

std::int32_t LapsLed(const SessionCar& car) {
  const auto records = std::min(car.Rules().LapCapacity(), SessionCar::kMaxLapRecords);
  // A negative completedLaps counts as 0; 60 completed laps with 50 records check laps 0 to 49.
  const std::int32_t counted = std::min(records, std::max(car.completedLaps, 0));
  std::int32_t led = 0;
  for (std::int32_t lap = 0; lap < counted; ++lap) {
    if (Linked<CareerLinks>().LedLap(car, lap)) ++led;
  }
  return led;
}
