#pragma once
// The lamps that light the pit lane: omni lights ("PITLAMPnn") over the
// lane's centre, about kPitLampSpacing metres apart along its full-width
// part, switched on.
#include <string>
#include <vector>

#include "trackmodel.h"

inline constexpr double kPitLampSpacing = 40.0;
inline constexpr double kPitLampHeight = 6.0;
inline constexpr double kPitLampRange = 25.0;

// Where the lamps stand on the lane (none without a pit lane), in order.
std::vector<TrackPoint> PitLampPositions(const TrackModel& model);
// The LIGHT blocks of the lamps as scene-file text (none without a pit lane).
std::string PitLaneLampBlocks(const TrackModel& model);
// The light pool a lamp throws onto the lane under it: a PROJECTOR block
// ("PITLAMPnnPOOL") for the lamp's head instance, falling on lit meshes.
std::string PitLampPoolBlock(int lamp, const TrackPoint& at);
