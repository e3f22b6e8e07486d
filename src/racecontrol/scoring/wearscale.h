#pragma once
// How much a shortened race scales fuel use and wear: the mean of the lap
// term (mod laps against the race's laps) and the time term (the race time
// limit against a two-hour race), whichever of them is set; 1 when neither.
// A term whose divisor would be 0 or less stays unset.
#include <cstdint>

// modLaps: the mod's race laps (-1 none); modMinutes: the mod's race time;
// raceLaps: the race lap limit (0 none); raceTimeLimit: seconds (0 or less none).
float WearScale(std::int32_t modLaps, float modMinutes, std::int32_t raceLaps, float raceTimeLimit);
