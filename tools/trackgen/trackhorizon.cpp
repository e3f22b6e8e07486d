/*
 * Makes the open ground around the circuit and the banks that drop from the circuit's edge towards
 * it. OpenGroundExtent finds a square around the centre line; MakeHorizon lays a grid over it,
 * with HeightAt setting each corner low enough to stay under the circuit. MakeBanks follows the
 * outer grass edges and hangs a vertical strip from them, covering the step down between the two
 * surfaces.
 */
#include "trackhorizon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trackfiles.h"
#include "trackmaterials.h"

namespace {

constexpr TrackPoint kUp = {0.0, 1.0, 0.0};

// The lowest point of the sample's ground (banked roads dip on one side).
double LowestGround(const TrackSample& sample) {
  return std::min(TrackModel::SurfaceHeight(sample, -sample.grass[0]),
                  TrackModel::SurfaceHeight(sample, sample.grass[1]));
}

// The open ground's height at a level point: below the lowest circuit ground
// within reach, so that no face of a cell (whose corners all lie within reach
// of any circuit point above the cell) rises through the circuit; beyond
// reach, level with the nearest part of the circuit.
double HeightAt(const TrackModel& model, double x, double z, double reach) {
  double lowest = std::numeric_limits<double>::infinity();
  double nearest = std::numeric_limits<double>::infinity();
  double nearestHeight = 0.0;
  for (const TrackSample& sample : model.Samples()) {
    const double d = std::hypot(sample.centre.x - x, sample.centre.z - z);
    const double ground = LowestGround(sample);
    if (d <= reach) lowest = std::min(lowest, ground);
    if (d < nearest) {
      nearest = d;
      nearestHeight = ground;
    }
  }
  // An infinite lowest means that no sample was within reach, and the nearest one decides. Each
  // call scans all samples, so the cost of the grid is its corners times the samples.
  return (std::isfinite(lowest) ? lowest : nearestHeight) - kHorizonBelow;
}

}  // namespace

CircuitExtent OpenGroundExtent(const TrackModel& model) {
  TrackPoint low{std::numeric_limits<double>::infinity(), 0.0, std::numeric_limits<double>::infinity()};
  TrackPoint high{-low.x, 0.0, -low.z};
  double widest = 0.0;
  for (const TrackSample& sample : model.Samples()) {
    low = {std::min(low.x, sample.centre.x), 0.0, std::min(low.z, sample.centre.z)};
    high = {std::max(high.x, sample.centre.x), 0.0, std::max(high.z, sample.centre.z)};
    widest = std::max({widest, sample.grass[0], sample.grass[1], sample.wall[0], sample.wall[1]});
  }
  CircuitExtent extent;
  // Without samples the bounds are still infinite, so the extent must be returned before they are
  // used.
  if (model.Samples().empty()) return extent;
  extent.centre = {0.5 * (low.x + high.x), 0.0, 0.5 * (low.z + high.z)};
  extent.half = 0.5 * std::max(high.x - low.x, high.z - low.z) + widest + kSkyHalf;
  return extent;
}

TrackMesh MakeHorizon(const TrackModel& model) {
  const CircuitExtent extent = OpenGroundExtent(model);
  double widest = 0.0;
  for (const TrackSample& sample : model.Samples()) widest = std::max({widest, sample.grass[0], sample.grass[1]});
  // Two points of a square cell are at most 1.42 cells apart, which 1.5 covers; the widest grass
  // is added because HeightAt measures to the centre line, not to the circuit's edge.
  const double reach = kHorizonCell * 1.5 + widest;
  // Rounding up keeps step no longer than kHorizonCell, which the reach relies on.
  const int cells = std::max(1, static_cast<int>(std::ceil(2.0 * extent.half / kHorizonCell)));
  const double step = 2.0 * extent.half / cells;
  const double x0 = extent.centre.x - extent.half;
  const double z0 = extent.centre.z - extent.half;
  // Corners are stored row by row along x, and neighbouring cells share them, so the ground has no
  // cracks between cells.
  std::vector<TrackPoint> corners(static_cast<std::size_t>((cells + 1) * (cells + 1)));
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      const double x = x0 + i * step;
      const double z = z0 + j * step;
      corners[static_cast<std::size_t>(j * (cells + 1) + i)] = {x, HeightAt(model, x, z, reach), z};
    }
  }
  const auto corner = [&](int i, int j) { return corners[static_cast<std::size_t>(j * (cells + 1) + i)]; };
  TrackMesh mesh;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i)
      mesh.AddQuad(kGrassVerge, corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1), kUp);
  return mesh;
}

TrackMesh MakeBanks(const TrackModel& model) {
  const std::vector<TrackSample>& samples = model.Samples();
  const std::size_t count = samples.size();
  TrackMesh mesh;
  for (std::size_t i = 0; i < count; ++i) {
    const TrackSample& a = samples[i];
    // The modulo closes the strip around the lap.
    const TrackSample& b = samples[(i + 1) % count];
    for (int side = 0; side < 2; ++side) {
      const double sign = side == 0 ? -1.0 : 1.0;
      // The top edge uses the same grass edge points as the ground's outermost band, so the two
      // meet exactly. The strip covers the whole step only where kBankDepth is at least the drop
      // to the open ground.
      const TrackPoint pa = TrackModel::SurfacePoint(a, sign * a.grass[side]);
      const TrackPoint pb = TrackModel::SurfacePoint(b, sign * b.grass[side]);
      const TrackPoint right = TrackModel::Right(a.heading);
      const TrackPoint outward{pa.x + sign * right.x * 10.0, pa.y, pa.z + sign * right.z * 10.0};
      mesh.AddQuad(kGrassVerge, pa, pb, TrackPoint{pb.x, pb.y - kBankDepth, pb.z},
                   TrackPoint{pa.x, pa.y - kBankDepth, pa.z}, outward);
    }
  }
  return mesh;
}
