#include "trackflag.h"

#include <cmath>

#include "trackmaterials.h"

namespace {

constexpr double kClothLength = 1.8;
constexpr double kClothBottom = 3.2;
constexpr double kClothTop = 4.4;
constexpr double kPoleHalf = 0.05;

TrackPoint Along(const TrackPoint& p, const TrackPoint& direction, double distance, double height) {
  return {p.x + direction.x * distance, p.y + height, p.z + direction.z * distance};
}

}  // namespace

std::optional<TrackMesh> MakeFlag(const TrackModel& model) {
  const TrackDescription& description = model.Description();
  if (!description.hasFlag) return std::nullopt;
  const TrackSample& at = model.Samples()[static_cast<std::size_t>(model.SampleIndexAt(description.flagDistance))];
  const TrackPoint foot = TrackModel::SurfacePoint(at, description.flagLateral);
  const TrackPoint forward = TrackModel::Forward(at.heading);
  const TrackPoint side = TrackModel::Right(at.heading);
  const TrackPoint road{at.centre.x, at.centre.y + kClothBottom, at.centre.z};
  TrackMesh mesh;
  // The cloth flies along the track from the pole's top, facing the road.
  mesh.AddQuad(kFlag, Along(foot, forward, 0.0, kClothBottom), Along(foot, forward, kClothLength, kClothBottom),
               Along(foot, forward, kClothLength, kClothTop), Along(foot, forward, 0.0, kClothTop), road);
  // The pole: two crossed strips of concrete colour.
  for (const TrackPoint& across : {forward, side}) {
    const TrackPoint facing{foot.x + across.z, foot.y + 1.0, foot.z - across.x};
    mesh.AddQuad(kWallConcrete, Along(foot, across, -kPoleHalf, 0.0), Along(foot, across, kPoleHalf, 0.0),
                 Along(foot, across, kPoleHalf, kClothTop), Along(foot, across, -kPoleHalf, kClothTop), facing);
  }
  return mesh;
}
