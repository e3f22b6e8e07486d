/*
 * Builds one mesh from the flag placement in the description: an upright cloth quad, and a post
 * standing at the same foot.
 */
#include "trackflag.h"

#include "trackmaterials.h"
#include "tracksidespot.h"

namespace {

// The cloth is 1.8 long and 4.4 - 3.2 = 1.2 high.
constexpr double kClothLength = 1.8;
constexpr double kClothBottom = 3.2;
constexpr double kClothTop = 4.4;
constexpr double kPoleHalf = 0.05;

}  // namespace

std::optional<TrackMesh> MakeFlag(const TrackModel& model) {
  const TrackDescription& description = model.Description();
  if (!description.hasFlag) return std::nullopt;
  const TracksideSpot spot = SpotBeside(model, description.flagDistance, description.flagLateral, kClothBottom);
  TrackMesh mesh;
  // The cloth flies along the track from the pole's top, facing the road.
  mesh.AddQuad(kFlag, Along(spot.foot, spot.forward, 0.0, kClothBottom),
               Along(spot.foot, spot.forward, kClothLength, kClothBottom),
               Along(spot.foot, spot.forward, kClothLength, kClothTop), Along(spot.foot, spot.forward, 0.0, kClothTop),
               spot.road);
  // The post is given kClothTop as well, so raising the cloth's top edge lengthens the pole with
  // it.
  AddPost(mesh, spot, spot.foot, kClothTop, kPoleHalf);
  return mesh;
}
