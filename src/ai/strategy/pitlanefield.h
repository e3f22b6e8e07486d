#pragma once
// PitLaneField: the garage release's view of the computer drivers, answered
// from the field's drivers by slot id.
#include "racecontrol/pitstops/pitlanedrivers.h"

struct DriverField;

class PitLaneField final : public PitLaneDrivers {
 public:
  explicit PitLaneField(DriverField& field) : field_(field) {}
  Car DriverOf(std::int32_t slotId) override;
  float PathGap(std::int32_t carId, std::int32_t otherId) override;
  std::int32_t PlannedStopLap(std::int32_t slotId) override;

 private:
  DriverField& field_;
};
