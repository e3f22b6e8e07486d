/*
 * Forwards race control's operations to the records the slot itself holds: rule calls go to
 * slot.Rules(), pit calls to slot.pit. The grid spot alone is computed here, from the slot's start
 * position. No state is kept, so a result depends just on the slot passed in. An override of
 * GetGridSpot also moves the pit, garage and start spots, because their default forms call it.
 */
#include "vehicle/links/racecontrollink.h"

#include <algorithm>

#include "vehicle/slots/slot.h"

// A start position below 1 counts as 1, so a slot without a place yet still gets a valid spot, the
// same one as position 1.
void VehicleRaceControl::GetGridSpot(const Slot& slot, Vector3& position, Vector3& angles) {
  // Without a scene the finish line lies at the origin, facing -z; the grid
  // runs back along +z.
  const std::int32_t place = std::max(slot.entry.startPosition, 1) - 1;
  // Two cars share a row, and the first row stands one spacing back: positions 1 and 2 get z = 8
  // at x = -2 and 2, position 3 gets row 2, z = 16 and x = -2.
  const float row = static_cast<float>(place / 2 + 1);
  position = {(place % 2 == 0) ? -kFileOffset : kFileOffset, 0.0f, row * kRowSpacing};
  angles = {};
}

void VehicleRaceControl::ClearRules(Slot& slot) { slot.Rules().Clear(); }

void VehicleRaceControl::ResetTiming(Slot& slot) { slot.Rules().ResetTiming(); }

// Both flags are ignored here, so the record is started the same way for each kind of session
// start.
void VehicleRaceControl::InitSession(Slot& slot, bool /*full*/, bool /*newSession*/) { slot.Rules().InitSession(); }

void VehicleRaceControl::ResetRunState(Slot& slot) { slot.Rules().ResetConduct(); }

void VehicleRaceControl::SetRetired(Slot& slot) { slot.Rules().SetRetired(true); }

void VehicleRaceControl::ClearPit(Slot& slot) { slot.pit.Clear(); }

void VehicleRaceControl::UpdatePitTimer(Slot& slot, double time) { slot.pit.UpdateTimer(time); }

void VehicleRaceControl::LoadPitPlan(Slot& slot, std::int32_t pitPlan) { slot.pit.LoadPlan(pitPlan); }

void VehicleRaceControl::SetInGarage(Slot& slot) { slot.pit.PlaceInGarage(); }

void VehicleRaceControl::SetOnTrack(Slot& slot) { slot.pit.PlaceOnTrack(); }

void VehicleRaceControl::SetPitState(Slot& slot, std::int32_t state) { slot.pit.SetState(state); }

void VehicleRaceControl::SetPitMenuFuel(Slot& slot, float fuel) { slot.pit.SetFuelChoice(fuel); }

std::int32_t VehicleRaceControl::PitBoxStatus(const Slot& slot) { return slot.pit.state; }

void VehicleRaceControl::SetUpPitArea(Slot& slot) { slot.pit.SetUpPitArea(); }

void VehicleRaceControl::CheckPitEntry(Slot& slot) { slot.pit.CheckPitEntry(true); }

void VehicleRaceControl::CheckPitExit(Slot& slot) { slot.pit.CheckPitExit(true); }

std::int32_t VehicleRaceControl::PendingRepairLevel(const Slot& slot) { return slot.pit.PendingRepairLevel(); }

void VehicleRaceControl::RaiseRepairLevel(Slot& slot, std::int32_t level) { slot.pit.RaiseRepairLevel(level); }

void VehicleRaceControl::UpdateRepairRequest(Slot& slot, bool raise) { slot.pit.RaiseRepairLevel(raise ? 1 : 0); }

void VehicleRaceControl::TogglePitRequest(Slot& slot) { slot.pit.ToggleRequest(); }

std::int32_t VehicleRaceControl::RequestedDriver(const Slot& slot) {
  const std::int32_t chosen = slot.pit.RequestedDriver();
  // Driver 0 is a valid choice; a negative value means none was made.
  return chosen >= 0 ? chosen : slot.entry.currentDriver;
}
