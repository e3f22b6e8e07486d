#pragma once
// SlotDriverFactory: makes the computer driver of each vehicle slot as the
// slot is built. The AI registers its factory (Linked<SlotDriverFactory>)
// before the dynamics manager builds its slots; the plain form makes plain
// drivers.
#include <memory>

#include "vehicle/slots/slotdriver.h"

class Slot;

class SlotDriverFactory {
 public:
  virtual ~SlotDriverFactory() = default;
  // The driver of `slot`, which is still being built: keep the reference,
  // do not use it yet. Never null.
  virtual std::unique_ptr<SlotDriver> Make(Slot& /*slot*/) { return std::make_unique<SlotDriver>(); }
};
