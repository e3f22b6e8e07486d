#pragma once
// The circuit's visibility groups: one per stretch of ground and walls,
// each seeing the stretches within the views' reach and next to the ones
// before and after it.
#include <string>
#include <vector>

#include "trackmodel.h"

struct TrackStretch {
  std::vector<std::string> instances;  // the stretch's instance names
  TrackPoint centre;                   // the centre line half way along it
};

// The GROUPMETHOD line and a GROUP block ("SEGMENTnn") per stretch; empty
// text for no stretches.
std::string TrackGroupBlocks(const std::vector<TrackStretch>& stretches);
