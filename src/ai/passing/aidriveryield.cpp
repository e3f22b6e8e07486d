// Giving way to a faster or lapping car, and which car has priority on the
// track in qualifying.
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/waypoint.h"

namespace {

// A best lap for comparing: none (not above 0) counts as the slowest.
float ComparableLap(const DriverRace* race) {
  const float t = race != nullptr ? race->BestLapTime() : -1.0f;
  return t > 0.0f ? t : 1e30f;
}

}  // namespace

std::int32_t AIDriver::YieldTo(std::int32_t otherSlot, std::int32_t side) {
  if (field_ == nullptr || vehicle == nullptr) return 0;
  const AIDriver* other = field_->Driver(otherSlot);
  if (other == nullptr || other == this) return 0;
  const Waypoint* w = vehicle->NearestWaypoint();
  if (w == nullptr) w = lookAhead[0];
  if (w != nullptr && w->branchId == 1) return 0;

  bool giveWay = false;
  if (field_->IsRace()) {
    giveWay = race_ != nullptr && other->race_ != nullptr && other->race_->LapsCompleted() > race_->LapsCompleted();
  } else if (field_->IsQualifying()) {
    giveWay = !QualifyingPriority() && other->QualifyingPriority();
  } else {
    giveWay = ComparableLap(other->race_) < ComparableLap(race_);
  }
  if (!giveWay) return 0;
  const bool failed = race_ != nullptr && race_->EngineFailed();
  if ((side == 1 || side == 2) && !failed && speed > 0.001f) lateralWanted = side == 1 ? -3.0f : 3.0f;
  return side;
}

bool AIDriver::QualifyingPriority() const {
  if (field_ == nullptr || !field_->IsQualifying()) return false;
  return wantedBranch == garagePitLane || (race_ != nullptr && race_->LapValidity() != 2);
}
