#pragma once
// The quick race the front end starts until the menu pages exist: the
// profile's quick-race settings become current (opponents, laps, AI
// strength), the local player takes no vehicle, and the track the profile
// chose (or the mod's first in its scene order) gives the session its scene,
// terrain and AI waypoint files.
#include <cstdint>

class PlayerFile;

// The program's random tables start from `seed`, so the same content,
// profile and seed give the same race. False, with a trace line, when the
// mod lists no track to race on.
bool SetUpQuickRace(PlayerFile& playerFile, std::uint32_t seed);
