#pragma once
// SlotRace: what a slot's computer driver asks of race control, answered
// from the slot's own rules record and race control's spots for the slot.
// Answers not kept anywhere yet (line order, caution slow time, pit-box
// status, which car is the local player's) keep their plain values.
#include "ai/driver/driverrace.h"

class Slot;
class VehicleRules;

class SlotRace final : public DriverRace {
 public:
  explicit SlotRace(Slot& slot) : slot_(slot) {}

  std::int32_t GridPosition() const override;
  std::int32_t LapsCompleted() const override;
  bool Finished() const override;
  std::int32_t FinishStatus() const override;
  std::int32_t Place() const override;
  std::int32_t RaceState() const override;
  bool FormationLine1() const override;
  bool HasPitGroup() const override;
  Vector3 GarageSpot() const override;
  Vector3 PitSpot() const override;
  std::int32_t PitBoxNumber() const override;

 private:
  // The slot's record among the session's active ones; null when the slot
  // takes no part.
  const VehicleRules* Record() const;

  Slot& slot_;
};
