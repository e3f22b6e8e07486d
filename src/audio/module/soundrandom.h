#pragma once
// The sound module's draws from the program's random tables. They walk the
// tables with a cursor of their own, so that how often a horn sounds or
// thunder claps never moves the draws of the race (the AI's, the
// failures'), and a race runs the same with sound on or off.
#include <cstdint>

// The next entry of the 0..1 table.
float SoundUnit();
// A whole number 0..count-1 (0 when count is below 1), drawn as the C
// library's generator would be: a value 0..32767 modulo count.
std::int32_t SoundPick(std::int32_t count);
// Back to the tables' first entry.
void ResetSoundRandom();
