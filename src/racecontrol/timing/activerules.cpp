/*
 * Walks the active slots by index and looks each up by id in the rules factory; a null slot or one
 * without a record is skipped, so the list may be shorter than the slot count.
 */
#include "racecontrol/timing/activerules.h"

#include "foundation/base/link.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

std::vector<VehicleRules*> ActiveRulesRecords() {
  std::vector<VehicleRules*> records;
  DynMan& dynMan = Linked<DynMan>();
  const VehicleRulesFactory& factory = Linked<VehicleRulesFactory>();
  for (std::int32_t n = 0; n < dynMan.ActiveSlotCount(); ++n) {
    const Slot* slot = dynMan.Active(n);
    if (slot == nullptr) continue;
    if (VehicleRules* rules = factory.Find(slot->Id())) records.push_back(rules);
  }
  return records;
}
