#pragma once
// Championship points for session results. Tables are taken from the most
// specific place that has them (season race, season, then global tree):
// "SeasonScoringInfo" (or "SeasonScoringInfo" plus the race
// session's key name, "Race2" and so on), whose n-th child holds the points
// of place n+1, and "OtherScoringInfo" with "PolePosition", "MostLapsLead",
// "AnyLapsLead" and "FastestLap". The session is the game's session type and
// the active cars of the vehicle slots. Used by race control and the career.
#include <cstdint>

struct SessionCar;

// Points of the car for its result in the current session; place -1 stands
// for its own place. 0 for a car that is not scored, a disqualified one, and
// outside qualifying (5-8) and race sessions (10-13). A place below 1 earns
// no position points, and the "most laps led" bonus goes to nobody when
// nobody led a lap.
float GetScoringPoints(const SessionCar& car, std::int32_t place);

// The laps a car must have completed to earn race position points: the
// leader's laps (scaled by the square root of the ratio of the performance
// ratings when the car's is lower) times "Min Lap Percentage" percent (60
// when absent), rounded, at least 1.
std::int32_t GetMinLaps(const SessionCar& car);
