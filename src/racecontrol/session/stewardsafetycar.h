#pragma once
// StewardSafetyCar: the Steward's caution as the safety car's run reads it,
// the cars' line laps it counts down, and the Steward's lines.
#include "racecontrol/steward.h"
#include "vehicle/safetycar/safetycarracecontrol.h"

class StewardSafetyCar final : public SafetyCarRaceControl {
 public:
  explicit StewardSafetyCar(Steward& steward) : steward_(steward) {}

  std::int32_t CautionState() override { return static_cast<std::int32_t>(steward_.yellowState); }
  void CountLineLap(Slot& car) override;
  std::int32_t LineOrderSlotAt(std::int32_t n) override { return steward_.lineOrder.GetSlotAt(n); }

 private:
  Steward& steward_;
};
