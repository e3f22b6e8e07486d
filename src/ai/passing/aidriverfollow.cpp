// Following a car ahead, keeping a side against a car alongside, the speed
// in a line behind the safety car or another car, and giving way.
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"

void AIDriver::FollowCar(std::int32_t /*index*/, float /*margin*/, float /*lateralWeight*/, bool /*toTarget*/) {}

bool AIDriver::SideBySide(std::int32_t /*index*/, float /*rate*/) { return true; }

void AIDriver::ReactToCarAhead(std::int32_t /*index*/) {}

float AIDriver::LineFollowSpeed(std::int32_t /*followId*/, std::int32_t /*otherId*/) {
  return field_ != nullptr ? field_->formationSpeed : 0.0f;
}

std::int32_t AIDriver::YieldTo(std::int32_t /*otherSlot*/, std::int32_t /*side*/) { return 0; }

bool AIDriver::QualifyingPriority() const { return false; }
