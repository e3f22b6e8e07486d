/*
 * Finds the ground point and track directions for a trackside feature, and offers the helpers that
 * build its quads from them.
 */
#include "tracksidespot.h"

#include "trackmaterials.h"

TracksideSpot SpotBeside(const TrackModel& model, double distance, double lateral, double roadHeight) {
  // Takes the sample at or before the distance without interpolating, so the spot can lie up to a
  // sample step early.
  const TrackSample& at = model.Samples()[static_cast<std::size_t>(model.SampleIndexAt(distance))];
  return {TrackModel::SurfacePoint(at, lateral), TrackModel::Forward(at.heading), TrackModel::Right(at.heading),
          TrackPoint{at.centre.x, at.centre.y + roadHeight, at.centre.z}};
}

TrackPoint Along(const TrackPoint& p, const TrackPoint& direction, double distance, double height) {
  return {p.x + direction.x * distance, p.y + height, p.z + direction.z * distance};
}

void AddPost(TrackMesh& mesh, const TracksideSpot& spot, const TrackPoint& foot, double height, double halfWidth) {
  for (const TrackPoint& across : {spot.forward, spot.side}) {
    // A quarter turn of the strip's direction gives a point beside it, which settles the side the
    // quad faces: right for the first strip, back along the track for the second.
    const TrackPoint facing{foot.x + across.z, foot.y + 1.0, foot.z - across.x};
    mesh.AddQuad(kWallConcrete, Along(foot, across, -halfWidth, 0.0), Along(foot, across, halfWidth, 0.0),
                 Along(foot, across, halfWidth, height), Along(foot, across, -halfWidth, height), facing);
  }
}
