#pragma once
// The glass above the pit wall: a pane standing on the wall's top along the
// stretch of the pit boxes, facing the track, in the glass material that
// takes the flat mirror picture. The mirror is drawn about the pane's plane
// from an unseen instance holding what the glass shows (the banks and the
// horizon, marked as reflecting). The pane is no collision surface.
#include <optional>
#include <string>
#include <vector>

#include "trackmesh.h"
#include "trackmodel.h"

struct PitGlass {
  TrackMesh mesh;
  // The pane's plane, a x + b y + c z + d = 0 with (a, b, c) the unit normal
  // towards the track.
  double plane[4] = {};
};

// The pane along the pit wall between the boxes nearest its two ends (the
// boards' feet given); none without a pit wall beside the boxes.
std::optional<PitGlass> MakePitGlass(const TrackModel& model, const std::vector<TrackPoint>& boxes);

// The scene-file lines of the unseen instance that the mirror draws: the
// given mesh files, each marked as reflecting, mirrored about the plane.
std::string PitGlassWorldLines(const PitGlass& glass, const std::vector<std::string>& meshFiles);
