#pragma once
// StewardRulesServices: the rules' services from the Steward, the career and
// the program's session phase. Log lines go to the Steward's results file;
// the chat comes with its own part, until then a chat line goes nowhere.
// The green-restart state is the caution's, kept by the Steward.
#include <cstdint>

#include "racecontrol/timing/rulesservices.h"

class Career;
class Steward;

class StewardRulesServices final : public RulesServices {
 public:
  StewardRulesServices(Steward& steward, Career& career) : steward_(steward), career_(career) {}

  std::int32_t ChargeFine(float amount) override;
  void AddReward(float amount) override;
  std::int32_t Money() override;
  void LogEvent(const char* name, const char* text) override;
  std::int32_t SessionPhase() override;
  void ShowCheckered() override;
  std::int32_t YellowState() override;
  std::int32_t GreenRestartState() override;
  void SetGreenRestartState(std::int32_t state) override;
  void SetRaceLapLimit(std::int32_t limit) override;
  // From the car's pit record (none: no stop/go item, the lane open).
  void SetStopGo(std::int32_t slotId, bool pending) override;
  bool IsPitLaneOpen(std::int32_t slotId) override;
  void CheckPlannedStop(std::int32_t slotId) override;

 private:
  Steward& steward_;
  Career& career_;
};
