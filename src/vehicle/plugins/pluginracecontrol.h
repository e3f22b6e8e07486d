#pragma once
// What the plugin feed reads of race control: the session's limits, phase
// and flags, and each car's standing with its lap records. Race control
// registers its implementation; the plain form is a session without a time
// or lap limit whose cars show only the values the slot shares with the
// session code.
#include <cstdint>
#include <limits>

class Slot;

struct PluginSessionState {
  double sessionTime = 0.0;
  float endTime = std::numeric_limits<float>::max();  // s; no limit
  std::int32_t lapLimit = std::numeric_limits<std::int32_t>::max();
  std::int32_t phase = 5;
  std::int32_t yellowState = 0;
  std::int32_t sectorFlags[3] = {};
  std::int32_t startLight = 0;
  // "NumStartingLights" - 1; 4 when the track gives none.
  std::int32_t startLightCount = 4;
};

struct PluginCarStanding {
  std::int32_t laps = 0;
  std::int32_t sector = 0;  // 0, 1, 2
  std::int32_t finishStatus = 0;
  float bestSector1 = 0.0f;
  float bestSector2 = 0.0f;
  float bestLap = 0.0f;
  std::int32_t pitStops = 0;
  std::int32_t penalties = 0;
  std::int32_t place = 0;  // 1 leads
  float lapStartTime = 0.0f;
  std::int32_t carAhead = -1;  // slot id; -1 none
  bool inPitLane = false;
  std::int32_t plannedStops = 0;
};

// One entry of a car's lap list: the session time the lap began, the times
// from then to the two sector lines, and the lap time.
struct PluginLapRecord {
  float start = 0.0f;
  float sector1 = 0.0f;
  float sector2 = 0.0f;
  float lapTime = 0.0f;
};

class PluginRaceControl {
 public:
  virtual ~PluginRaceControl() = default;
  // Plain: the simulation clock as the session time, the rest as above.
  virtual PluginSessionState Session();
  virtual PluginCarStanding Standing(const Slot& slot);
  // The lap list: its entries, and entry `lap` (0 from the first lap).
  virtual std::int32_t LapRecordCount(const Slot& /*slot*/) { return 0; }
  virtual PluginLapRecord LapRecord(const Slot& /*slot*/, std::int32_t /*lap*/) { return {}; }
};
