#pragma once
// SlotPitFactory: makes the pit record of each vehicle slot as the slot is
// built. Race control registers its factory (Linked<SlotPitFactory>) before
// the dynamics manager builds its slots; the plain form makes plain records.
#include <memory>

#include "vehicle/slots/slotpit.h"

class Slot;

class SlotPitFactory {
 public:
  virtual ~SlotPitFactory() = default;
  // The record of `slot`, which is still being built: keep the reference,
  // do not use it yet. Never null.
  virtual std::unique_ptr<SlotPit> Make(Slot& /*slot*/) { return std::make_unique<SlotPit>(); }
};
