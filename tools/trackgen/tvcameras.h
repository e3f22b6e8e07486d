#pragma once
// The trackside spots of the television camera: one inactive view block
// "TVCAM01", "TVCAM02", ... about every kTvCameraSpacing metres round the
// lap, kTvCameraHeight above the ground beyond the barriers, on the side
// away from the pit lane.
#include <string>

#include "trackmodel.h"

inline constexpr double kTvCameraSpacing = 400.0;
inline constexpr double kTvCameraHeight = 6.0;
// How far beyond the barrier (or the ground's edge where there is none).
inline constexpr double kTvCameraBeyond = 4.0;

// The scene-file text of the blocks.
std::string TvCameraBlocks(const TrackModel& model);
