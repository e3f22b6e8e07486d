#pragma once
// The big screen a circuit's description may stand beside the track: a
// panel of the video-fed SCREEN material on two posts, facing the road.
#include <optional>

#include "trackmesh.h"
#include "trackmodel.h"

// The screen's mesh; none when the description places no screen.
std::optional<TrackMesh> MakeScreen(const TrackModel& model);
