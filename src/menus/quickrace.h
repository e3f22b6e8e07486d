#pragma once
// The quick race the front end starts until the menu pages exist: the
// profile's quick-race settings become current (opponents, laps, AI
// strength), the local player takes the profile's vehicle against them or
// sits the race out, and the track the profile names gives the session its
// scene, terrain and AI waypoint files.
//
// The track is the one whose name (race key) is the profile's "Scene
// Description"; while that is empty, the one of "Scene File", else the mod's
// first in its scene order. The race writes the chosen track's "Scene File",
// "Scene Description" and "AI Database File" back into the profile.
#include <cstdint>
#include <string>

class PlayerFile;

// The program's random tables start from `seed`, so the same content,
// profile and seed give the same race. With `withPlayer` the local player
// drives the profile's vehicle; otherwise every car is computer-driven.
// Returns why the race cannot be set
// up (the mod lists no track, or the profile names one it does not have,
// with the tracks there are); empty when it is set up.
std::string SetUpQuickRace(PlayerFile& playerFile, std::uint32_t seed, bool withPlayer);
