#pragma once
// The white lines painted on the road: the start and finish line, the grid
// boxes and the pit lane's lines (across it at the pit-in and pit-out lines,
// and along its edge beside the track). Paint lies a hair above the surface
// it marks and is only scenery: the road under it drives as before.
#include "trackmesh.h"
#include "trackmodel.h"

TrackMesh MakeMarkings(const TrackModel& model);

inline constexpr double kPaintLift = 0.03;       // metres above the surface
inline constexpr double kFinishLineWidth = 0.8;  // along the track
inline constexpr int kGridBoxes = 24;            // boxes painted behind the line
inline constexpr double kLineWidth = 0.2;
