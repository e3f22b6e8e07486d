#include "trackscreen.h"

#include "trackmaterials.h"
#include "tracksidespot.h"

namespace {

// Twice as wide as high, like the movie it shows.
constexpr double kPanelHalfWidth = 3.0;
constexpr double kPanelBottom = 2.5;
constexpr double kPanelTop = 5.5;
constexpr double kPostHalf = 0.08;

}  // namespace

std::optional<TrackMesh> MakeScreen(const TrackModel& model) {
  const TrackDescription& description = model.Description();
  if (!description.hasScreen) return std::nullopt;
  const TracksideSpot spot = SpotBeside(model, description.screenDistance, description.screenLateral, kPanelBottom);
  TrackMesh mesh;
  // The panel runs along the track, its face turned to the road.
  const TrackPoint& f = spot.forward;
  mesh.AddQuad(kScreen, Along(spot.foot, f, -kPanelHalfWidth, kPanelBottom),
               Along(spot.foot, f, kPanelHalfWidth, kPanelBottom), Along(spot.foot, f, kPanelHalfWidth, kPanelTop),
               Along(spot.foot, f, -kPanelHalfWidth, kPanelTop), spot.road);
  for (const double end : {-kPanelHalfWidth, kPanelHalfWidth}) {
    AddPost(mesh, spot, Along(spot.foot, f, end, 0.0), kPanelTop, kPostHalf);
  }
  return mesh;
}
