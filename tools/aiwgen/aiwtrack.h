#pragma once
// The writer's layout of a circuit from the track model that every track
// file is made from: the sampled centre line, the pit-lane path, the
// sectors, and the model's own grid places and pit spots.
#include <string>

#include "aiwlayout.h"

class TrackModel;

// gridPlaces: the track's "Max Vehicles"; the pit spots are half as many
// (two cars share one).
AIWLayout LayoutOfTrack(const TrackModel& model, const std::string& name, int gridPlaces);
