/*
 * Starts from the base class's answers and overwrites the fields race control knows: session
 * fields come from the Steward and the global game state, car fields from the rules record found
 * by slot id. No answer is stored here, so each one reflects the moment of the call.
 */
#include "racecontrol/pluginfeed/pluginstandings.h"

#include "app/game.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

PluginSessionState PluginStandings::Session() {
  PluginSessionState state = PluginRaceControl::Session();
  state.endTime = steward_.phaseDeadline;
  state.lapLimit = steward_.raceLapLimit;
  state.phase = game.sessionPhase;
  state.yellowState = static_cast<std::int32_t>(steward_.yellowState);
  state.startLight = steward_.startLight.shownState;
  state.startLightCount = steward_.lightCount - 1;
  for (std::int32_t sector = 0; sector < 3; ++sector) state.sectorFlags[sector] = steward_.SectorFlag(sector);
  return state;
}

PluginCarStanding PluginStandings::Standing(const Slot& slot) {
  PluginCarStanding standing = PluginRaceControl::Standing(slot);
  const VehicleRules* rules = records_.Find(slot.Id());
  // A car without a rules record keeps the base answer.
  if (rules == nullptr) return standing;
  standing.sector = rules->sector;
  standing.bestSector1 = rules->bestLineTimes[0];
  standing.bestSector2 = rules->bestLineTimes[1];
  standing.pitStops = rules->pitStops;
  standing.penalties = rules->penaltyCount;
  standing.inPitLane = rules->inPitLane;
  // -1 stands for no car ahead.
  standing.carAhead = rules->carAhead != nullptr ? rules->carAhead->Id() : -1;
  return standing;
}

std::int32_t PluginStandings::LapRecordCount(const Slot& slot) {
  const VehicleRules* rules = records_.Find(slot.Id());
  return rules != nullptr ? static_cast<std::int32_t>(rules->laps.size()) : 0;
}

PluginLapRecord PluginStandings::LapRecord(const Slot& slot, std::int32_t lap) {
  const VehicleRules* rules = records_.Find(slot.Id());
  // The leading :: names the lap record type, which the member function LapRecord hides here.
  const ::LapRecord* record = rules != nullptr ? rules->Lap(lap) : nullptr;
  // A missing car or lap gives a record of default values.
  if (record == nullptr) return {};
  return {record->startTime, record->line1Time, record->line2Time, record->lapTime};
}
