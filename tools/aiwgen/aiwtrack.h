#pragma once
// The writer's layout of a circuit from the track model that every track
// file is made from: the sampled centre line, the pit-lane path, the
// sectors, and the model's own grid places and pit spots.
#include <string>

#include "aiwlayout.h"

class TrackModel;

// A grid place for every race slot and a pit box for every two of them.
AIWLayout LayoutOfTrack(const TrackModel& model, const std::string& name);
