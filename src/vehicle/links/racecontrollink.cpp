#include "vehicle/links/racecontrollink.h"

#include <algorithm>

#include "vehicle/slots/slot.h"

void VehicleRaceControl::GetGridSpot(const Slot& slot, Vector3& position, Vector3& angles) {
  // Without a scene the finish line lies at the origin, facing -z; the grid
  // runs back along +z.
  const std::int32_t place = std::max(slot.entry.startPosition, 1) - 1;
  const float row = static_cast<float>(place / 2 + 1);
  position = {(place % 2 == 0) ? -kFileOffset : kFileOffset, 0.0f, row * kRowSpacing};
  angles = {};
}

void VehicleRaceControl::ClearRules(Slot& slot) { slot.Rules().Clear(); }

void VehicleRaceControl::ResetTiming(Slot& slot) { slot.Rules().ResetTiming(); }

void VehicleRaceControl::InitSession(Slot& slot, bool /*full*/, bool /*newSession*/) { slot.Rules().InitSession(); }

void VehicleRaceControl::SetRetired(Slot& slot) { slot.Rules().SetRetired(true); }

std::int32_t VehicleRaceControl::RequestedDriver(const Slot& slot) { return slot.entry.currentDriver; }
