#pragma once
// Which setup values the driver may still touch, as one bit mask read by the
// garage, the menus, race control and the network code. With no lock in
// force every bit is set (kAllFree). A fixed or parc-fermé setup narrows it
// to the session's "FreeSettings" value (-1 takes the mod's, season's or
// track's default). Bits: 1 steering lock, 2 brake pressure, 4 starting
// fuel, 8 fuel strategy, 16 tyre compound, 32 brake bias, 64 front wing,
// 128 engine settings.
#include <cstdint>

inline constexpr std::int32_t kAllSetupFree = 2147483647;

extern std::int32_t garageRestrictionMask;
