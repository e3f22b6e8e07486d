#pragma once
// The surface effects' draws from the program's shared random tables. They
// walk the tables with a cursor of their own, so that how many particles
// the "Special FX" level makes, and how many the cars throw, never changes
// the draws of the simulation (the AI's, the failures') and a race runs the
// same at every effects level.
#include <cstdint>

// The next entry of the 0..1 table, and of the -1..1 table.
float EffectsUnit();
float EffectsSigned();
// Back to the tables' first entry (each session load).
void ResetEffectsRandom();
