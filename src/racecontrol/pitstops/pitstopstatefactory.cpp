/*
 * Builds pit records owned by the caller and, when there is a Steward, keeps a plain pointer to
 * each, which Find searches by slot id. Forget must take a record off the list before its memory
 * goes.
 */
#include "racecontrol/pitstops/pitstopstatefactory.h"

#include <algorithm>

#include "racecontrol/pitstops/pitstopstate.h"
#include "vehicle/slots/slot.h"

std::unique_ptr<SlotPit> PitStopStateFactory::Make(Slot& slot) {
  if (steward_ == nullptr) return SlotPitFactory::Make(slot);
  auto record = std::make_unique<PitStopState>(slot, *steward_, this);
  made_.push_back(record.get());
  return record;
}

PitStopState* PitStopStateFactory::Find(std::int32_t slotId) const {
  for (PitStopState* record : made_) {
    if (record->SlotId() == slotId) return record;
  }
  return nullptr;
}

void PitStopStateFactory::Forget(const PitStopState& record) {
  made_.erase(std::remove(made_.begin(), made_.end(), &record), made_.end());
}
