#pragma once
// A spot beside the track where a trackside feature stands: its foot on the
// ground, the track's forward and right directions there, and a point over
// the road the feature's faces turn towards.
#include "trackmesh.h"
#include "trackmodel.h"

struct TracksideSpot {
  TrackPoint foot;
  TrackPoint forward;
  TrackPoint side;
  TrackPoint road;
};

// The spot at that lap distance and lateral offset; the road point is
// `roadHeight` above the centre line.
TracksideSpot SpotBeside(const TrackModel& model, double distance, double lateral, double roadHeight);
// `p` moved `distance` along `direction` and lifted by `height`.
TrackPoint Along(const TrackPoint& p, const TrackPoint& direction, double distance, double height);
// A thin post of concrete colour from the ground to `height`: two crossed
// strips `halfWidth` wide each side of the foot.
void AddPost(TrackMesh& mesh, const TracksideSpot& spot, const TrackPoint& foot, double height, double halfWidth);
