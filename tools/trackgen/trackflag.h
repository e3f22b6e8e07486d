#pragma once
// The waving flag a circuit's description may place beside the track: a
// cloth of the animated FLAG material on a pole, in world coordinates.
#include <optional>

#include "trackmesh.h"
#include "trackmodel.h"

// The flag's mesh; none when the description places no flag.
std::optional<TrackMesh> MakeFlag(const TrackModel& model);
