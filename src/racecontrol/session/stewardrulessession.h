#pragma once
// StewardRulesSession: the Steward's session as the per-car rules records
// read it.
#include <cstdint>

#include "racecontrol/rules/rulessession.h"
#include "racecontrol/steward.h"

class StewardRulesSession final : public RulesSession {
 public:
  explicit StewardRulesSession(Steward& steward) : steward_(steward) {}

  float RaceTimeLimit() override { return steward_.raceTimeLimit; }
  float PhaseStart() override { return steward_.phaseStartTime; }
  float PhaseDeadline() override { return steward_.phaseDeadline; }
  std::int32_t RaceLapLimit() override { return steward_.raceLapLimit; }
  std::int32_t StartType() override { return steward_.StartType(); }
  std::int32_t StartLocation() override { return steward_.startLocation; }
  // The car's lap distance, measured afresh.
  float LapDistance(std::int32_t slotId) override;
  // The car leaves the Steward's lines.
  void RemoveFromLineOrder(std::int32_t slotId) override;
  void AddToLineOrder(std::int32_t slotId, float joinTime) override;

 private:
  Steward& steward_;
};
