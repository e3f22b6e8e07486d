#pragma once
// VehicleRulesFactory: race control's maker of the slots' rules records, and
// the way race control finds a slot's record again. The composition root
// registers it (as SlotRulesFactory) before the slots are built.
#include <cstdint>
#include <memory>
#include <vector>

#include "vehicle/slots/slotrulesfactory.h"

class VehicleRules;

class VehicleRulesFactory final : public SlotRulesFactory {
 public:
  std::unique_ptr<SlotRules> Make(Slot& slot) override;
  // The record made for the slot with that id; null when there is none.
  VehicleRules* Find(std::int32_t slotId) const;

 // A record made here leaves the list as it goes.
  void Forget(const VehicleRules& record);

 private:
  std::vector<VehicleRules*> made_;
};
