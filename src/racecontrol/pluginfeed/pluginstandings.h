#pragma once
// PluginStandings: race control's answers to the plugin feed: the session's
// end time, lap limit, phase, yellow, sector flags and start lights from the
// Steward, and
// each car's laps, sector, best times, lap list, stops, penalties, place and
// the car ahead from its rules record.
#include "vehicle/plugins/pluginracecontrol.h"

class Steward;
class VehicleRulesFactory;

class PluginStandings final : public PluginRaceControl {
 public:
  PluginStandings(Steward& steward, VehicleRulesFactory& records) : steward_(steward), records_(records) {}

  PluginSessionState Session() override;
  PluginCarStanding Standing(const Slot& slot) override;
  std::int32_t LapRecordCount(const Slot& slot) override;
  PluginLapRecord LapRecord(const Slot& slot, std::int32_t lap) override;

 private:
  Steward& steward_;
  VehicleRulesFactory& records_;
};
