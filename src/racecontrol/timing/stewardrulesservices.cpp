/*
 * Passes the rules' questions and requests on to the Steward, the career, the global game state
 * and the slot's pit record. It stores only references to the Steward and the career, so both must
 * outlive it. Pit records are looked up by slot id on every call and never kept. SendChat is not
 * overridden, so chat takes the base class's route.
 */
#include "racecontrol/timing/stewardrulesservices.h"

#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/career/career.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "racecontrol/steward.h"

std::int32_t StewardRulesServices::ChargeFine(float amount) { return career_.ChargeFine(amount); }

void StewardRulesServices::AddReward(float amount) { career_.AddReward(amount); }

std::int32_t StewardRulesServices::Money() { return career_.Money; }

void StewardRulesServices::LogEvent(const char* name, const char* text) { steward_.LogEvent(name, text); }

std::int32_t StewardRulesServices::SessionPhase() { return game.sessionPhase; }

void StewardRulesServices::ShowCheckered() { steward_.EnterPhase(Steward::kSessionOver); }

std::int32_t StewardRulesServices::YellowState() { return static_cast<std::int32_t>(steward_.yellowState); }

void StewardRulesServices::SetRaceLapLimit(std::int32_t limit) { steward_.raceLapLimit = limit; }

std::int32_t StewardRulesServices::GreenRestartState() { return steward_.greenRestart; }

void StewardRulesServices::SetGreenRestartState(std::int32_t state) { steward_.greenRestart = state; }
void StewardRulesServices::SetStopGo(std::int32_t slotId, bool pending) {
  // Without a pit record the request is simply ignored.
  if (PitStopState* pit = Linked<PitStopStateFactory>().Find(slotId)) pit->SetStopGo(pending);
}

bool StewardRulesServices::IsPitLaneOpen(std::int32_t slotId) {
  const PitStopState* pit = Linked<PitStopStateFactory>().Find(slotId);
  // A car without a pit record finds the lane open, the same answer the plain form gives.
  return pit == nullptr || pit->IsPitLaneOpen();
}

void StewardRulesServices::CheckPlannedStop(std::int32_t slotId) {
  if (PitStopState* pit = Linked<PitStopStateFactory>().Find(slotId)) pit->CheckPlannedStop();
}
