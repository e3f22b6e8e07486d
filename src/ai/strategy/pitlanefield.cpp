/*
 * Every query looks its drivers up again by slot id and keeps nothing between calls; a slot
 * without a driver gives a default Car, a gap of 0 or lap 0.
 */
#include "ai/strategy/pitlanefield.h"

#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"

PitLaneDrivers::Car PitLaneField::DriverOf(std::int32_t slotId) {
  const AIDriver* driver = field_.Driver(slotId);
  if (driver == nullptr) return {};
  return {driver->branchId, driver->state, driver->speed};
}

// Measured from the car to the other's current waypoint, so swapping the ids asks a different
// question.
float PitLaneField::PathGap(std::int32_t carId, std::int32_t otherId) {
  const AIDriver* car = field_.Driver(carId);
  AIDriver* other = field_.Driver(otherId);
  if (car == nullptr || other == nullptr) return 0.0f;
  return car->PathGapToWaypoint(other->FindCurrentWaypoint());
}

std::int32_t PitLaneField::PlannedStopLap(std::int32_t slotId) {
  const AIDriver* driver = field_.Driver(slotId);
  return driver != nullptr ? driver->GetPlannedStopLap() : 0;
}
