/*
 * Answers from the simulation clock and the slot's own data when no other race control is
 * registered.
 */
#include "vehicle/plugins/pluginracecontrol.h"

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "vehicle/slots/slot.h"

PluginSessionState PluginRaceControl::Session() {
  // Fields not set here keep the struct's defaults, such as the unlimited end time.
  PluginSessionState state;
  state.sessionTime = Linked<VidManService>().SessionClock();
  return state;
}

PluginCarStanding PluginRaceControl::Standing(const Slot& slot) {
  PluginCarStanding standing;
  const CarRules& rules = slot.entry.Rules();
  // Sector and pit state come from the slot itself, the rest from its entry's rules.
  standing.laps = rules.lapsCompleted;
  standing.sector = slot.rules.sector;
  standing.finishStatus = rules.finishStatus;
  standing.bestLap = rules.bestLap;
  standing.place = rules.place;
  standing.lapStartTime = rules.lapStartTime;
  standing.inPitLane = slot.pit.inPitLane;
  return standing;
}
