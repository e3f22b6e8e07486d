#pragma once
// StewardSafetyCar: the Steward's caution as the safety car's run reads it,
// and the cars' line laps it counts down. The line order comes with its part
// of race control; until then it keeps the plain answer.
#include "racecontrol/steward.h"
#include "vehicle/safetycar/safetycarracecontrol.h"

class StewardSafetyCar final : public SafetyCarRaceControl {
 public:
  explicit StewardSafetyCar(Steward& steward) : steward_(steward) {}

  std::int32_t CautionState() override { return static_cast<std::int32_t>(steward_.yellowState); }
  void CountLineLap(Slot& car) override;

 private:
  Steward& steward_;
};
