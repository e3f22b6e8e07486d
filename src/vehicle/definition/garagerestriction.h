#pragma once
// The garage's restriction mask, shared by the garage, the menus, race
// control and the network code: kAllFree while the garage may change
// everything; under a fixed or parc-fermé setup the mode's "FreeSettings"
// (-1 the default of the mod, season or track, else the sum of what the
// driver may still change: 1 steering lock, 2 brake pressure, 4 starting
// fuel, 8 fuel strategy, 16 tyre compound, 32 brake bias, 64 front wing,
// 128 engine settings).
#include <cstdint>

inline constexpr std::int32_t kAllSetupFree = 2147483647;

extern std::int32_t garageRestrictionMask;
