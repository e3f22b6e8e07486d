#pragma once
// SlotRulesFactory: makes the rules record of each vehicle slot as the slot
// is built. Race control registers its factory (Linked<SlotRulesFactory>)
// before the dynamics manager builds its slots; the plain form makes plain
// records.
#include <memory>

#include "vehicle/slots/slotrules.h"

class Slot;

class SlotRulesFactory {
 public:
  virtual ~SlotRulesFactory() = default;
  // The record of `slot`, which is still being built: keep the reference,
  // do not use it yet. Never null.
  virtual std::unique_ptr<SlotRules> Make(Slot& /*slot*/) { return std::make_unique<SlotRules>(); }
};
