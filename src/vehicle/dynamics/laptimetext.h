#pragma once
// Lap and race times as the displays write them.
#include <string>

inline constexpr const char* kNoLapTime = "--:--.---";

// "1:23.456": whole minutes, then seconds with three decimals; a negative
// time gives kNoLapTime.
std::string MinutesText(double seconds);
// "1:02:05.500": hours, two-digit minutes, seconds with three decimals.
std::string HoursText(double seconds);
