#pragma once
// PitStopStateFactory: race control's maker of the slots' pit records, and
// the way race control finds a slot's record again. The composition root
// registers it (as SlotPitFactory) before the slots are built.
#include <cstdint>
#include <memory>
#include <vector>

#include "vehicle/slots/slotpitfactory.h"

class PitStopState;
class Steward;

class PitStopStateFactory final : public SlotPitFactory {
 public:
  // The Steward the records read; it may still be under construction, and
  // must outlive the records. Without one (the plain form) the records are
  // plain ones, and none is found.
  PitStopStateFactory() = default;
  explicit PitStopStateFactory(Steward& steward) : steward_(&steward) {}
  std::unique_ptr<SlotPit> Make(Slot& slot) override;
  // The record made for the slot with that id; null when there is none.
  PitStopState* Find(std::int32_t slotId) const;
  // A record made here leaves the list as it goes.
  void Forget(const PitStopState& record);

 private:
  Steward* steward_ = nullptr;
  std::vector<PitStopState*> made_;
};
