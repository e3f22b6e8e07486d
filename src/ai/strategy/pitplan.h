#pragma once
// The plan of a computer-driven car's stops for a session, made once at the
// session's start from the session's rules, the season race's pit window
// and the driver's own stop laps: the laps of the planned stops, the fuel
// put in at each, the stint window and the fuel to start with.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/base/randgenerator.h"

class DataNode;

struct PitPlanInput {
  std::int32_t sessionType = 10;
  std::int32_t raceLaps = 0;
  float raceSeconds = 7200.0f;
  std::int32_t fuelMultiplier = 1;
  std::int32_t tyreWearMultiplier = 1;
  // "Autocalibrate AI Mode" on (a test day then plans no stops).
  bool autocalibrate = false;
  float fuelPerLap = 1.0f;
  // Laps driven before a race's start (its formation lap), which the start
  // fuel must carry as well.
  std::int32_t formationLaps = 0;
  // The season race's "PitWindow" (-1: none) and the driver's strategy text
  // (empty: none).
  std::int32_t window = -1;
  std::string strategy;
};

struct PitPlan {
  static constexpr std::int32_t kEntries = 5;
  std::int32_t window = -1;
  // Planned stops 0..count-1; the entries after them hold the race laps.
  std::int32_t count = 0;
  std::array<std::int32_t, kEntries> laps{};
  std::array<float, kEntries> fuel{};
  float startFuel = 0.0f;
};

// The season race's "PitWindow" and the strategy of driverName under
// "PitStopStrategies"; values out of range are left out with a trace line.
void ReadSeasonPitValues(const DataNode* seasonRace, const char* driverName, PitPlanInput& input);

// The plan; draws come from rand.
PitPlan MakePitPlan(const PitPlanInput& input, RandGenerator& rand);
