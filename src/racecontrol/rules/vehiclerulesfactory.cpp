/*
 * Makes the rules record of each slot and finds it again by slot id. The caller of Make owns the
 * record; made_ holds plain pointers that the record's destructor removes through Forget, so the
 * factory must outlive its records.
 */
#include "racecontrol/rules/vehiclerulesfactory.h"

#include <algorithm>

#include "racecontrol/rules/vehiclerules.h"

std::unique_ptr<SlotRules> VehicleRulesFactory::Make(Slot& slot) {
  auto record = std::make_unique<VehicleRules>(&slot, this);
  made_.push_back(record.get());
  return record;
}

VehicleRules* VehicleRulesFactory::Find(std::int32_t slotId) const {
  // The slots are made in id order, so a record is usually at its id.
  if (slotId >= 0 && static_cast<std::size_t>(slotId) < made_.size() &&
      made_[static_cast<std::size_t>(slotId)]->SlotId() == slotId)
    return made_[static_cast<std::size_t>(slotId)];
  // Forget closes the gap it leaves, so later records may sit below their id, such as slot 5 at
  // index 4.
  for (VehicleRules* record : made_) {
    if (record->SlotId() == slotId) return record;
  }
  return nullptr;
}

void VehicleRulesFactory::Forget(const VehicleRules& record) {
  made_.erase(std::remove(made_.begin(), made_.end(), &record), made_.end());
}
