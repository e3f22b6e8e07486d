#pragma once
// The three orders of the standings, each with the cars that take part
// (eligible) first:
// - timed: sessions other than races, by best lap (none last);
// - grid: races before the green, by grid position;
// - running: races from the green on, by laps, finish and progress round
//   the lap.
// Disqualified cars go last in the timed and running orders. Remaining ties
// fall to the place, then the slot id.
#include <cstdint>
#include <span>

class VehicleRules;

enum class StandingsOrder { kTimed, kGrid, kRunning };

// The order of a session of that type in that phase.
StandingsOrder StandingsOrderFor(std::int32_t sessionType, std::int32_t phase);

// True when a sorts before b.
bool StandsBefore(StandingsOrder order, const VehicleRules& a, const VehicleRules& b);

void SortStandings(StandingsOrder order, std::span<VehicleRules*> cars);
