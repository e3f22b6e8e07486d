#pragma once
// The lamps that light the pit lane: omni lights ("PITLAMPnn") over the
// lane's centre, about kPitLampSpacing metres apart along its full-width
// part, switched on.
#include <string>

#include "trackmodel.h"

inline constexpr double kPitLampSpacing = 40.0;
inline constexpr double kPitLampHeight = 6.0;
inline constexpr double kPitLampRange = 25.0;

// The LIGHT blocks of the lamps as scene-file text (none without a pit lane).
std::string PitLaneLampBlocks(const TrackModel& model);
