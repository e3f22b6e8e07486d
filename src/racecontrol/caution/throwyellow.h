#pragma once
// The chat command "/throwyellow [laps]": an administrator calls a
// full-course yellow, asking for that many laps of it (at most
// kMostThrownYellowLaps). True when the line was the command, whoever sent it.
#include <cstdint>

class Steward;

inline constexpr std::int32_t kMostThrownYellowLaps = 99;

bool ThrowYellowCommand(Steward& steward, const char* line, bool administrator);

// A chat line a peer sent from transport node `node`, as the network session
// hands it over: only the machine that runs the session obeys it, and only
// when the session knows that peer as an administrator.
bool PeerThrowYellowCommand(Steward& steward, const char* line, std::int32_t node);
