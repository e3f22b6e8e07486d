#pragma once
// The profile's "Weather" choice for the current game mode: 0..3 a fixed
// sky, 4 the random schedule file, 5 the season race's own schedule.
#include <cstdint>

#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"

inline std::int32_t WeatherSetting() { return Linked<PlayerFileItems>().weather[kModeCurrent].value; }
