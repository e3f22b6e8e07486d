#pragma once
// Helpers that turn a run of centre points into layout samples, and the
// circle used to check the writer against the reader.
#include <vector>

#include "aiwlayout.h"

// Sets each sample's heading (from its neighbours) and distance (along the
// chords from the first); a closed run also counts the chord back to its
// start. Answers the length.
double MeasureSamples(std::vector<LayoutSample>& samples, bool closed);

// A flat circle of that radius, driven clockwise seen from above (turning
// right) from the origin heading along +z, 12 m wide; a pit lane beside its
// left edge that swings further out over a sixth of the lap and back; grid
// places as given.
AIWLayout CircleLayout(double radius, int gridPlaces);
