#pragma once
// The loose objects beside a circuit: cones, posts and a sign standing on
// the verge behind the paved edge, which the cars can knock about. Each has
// its own small mesh about its foot and stands where its position puts it.
#include <optional>
#include <string>
#include <vector>

#include "trackmesh.h"
#include "trackmodel.h"

struct TracksideObject {
  std::string name;  // "CONEnn", "POSTnn", "SIGNnn"
  TrackMesh mesh;
  TrackPoint position;
};

std::vector<TracksideObject> MakeTracksideObjects(const TrackModel& model);
// The description's turning sign, standing where it places it, with the name
// that makes it turn (10 revolutions a minute about the vertical, whole
// turns without a pause); none when the description has none.
std::optional<TracksideObject> MakeRotatingSign(const TrackModel& model);
