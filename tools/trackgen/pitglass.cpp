/*
 * Builds the pane of glass that stands on the pit wall beside the pit boxes, with the plane its
 * mirror needs, and writes the scene lines for that mirror. MakePitGlass turns each box into its
 * nearest lap sample, picks the stretch that holds them all, adds one quad per pair of
 * neighbouring samples with a wall, and fits a vertical plane through the two outer ends.
 * PitGlassWorldLines then prints that plane after the reflecting meshes.
 */
#include "pitglass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "trackgeometry.h"
#include "trackmaterials.h"

namespace {

constexpr double kGlassHeight = 1.0;  // above the wall's top

double Sign(int side) { return side == 0 ? -1.0 : 1.0; }

TrackPoint Raised(TrackPoint p, double by) {
  p.y += by;
  return p;
}

// The sample whose centre lies nearest the point (level distance).
int NearestSample(const std::vector<TrackSample>& samples, const TrackPoint& point) {
  // An empty list would give 0, no valid index, so the caller checks for samples first.
  int best = 0;
  double bestDistance = 0.0;
  for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
    const TrackPoint& c = samples[static_cast<std::size_t>(i)].centre;
    const double d = std::hypot(c.x - point.x, c.z - point.z);
    if (i == 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

}  // namespace

std::optional<PitGlass> MakePitGlass(const TrackModel& model, const std::vector<TrackPoint>& boxes) {
  const std::vector<TrackSample>& samples = model.Samples();
  if (boxes.empty() || samples.empty() || !model.PitLane().present) return std::nullopt;
  // The boxes' samples round the lap; the glass runs the short way round
  // from the first box to the last (the boxes may stand either side of the
  // line where the lap's samples start again).
  const int count = static_cast<int>(samples.size());
  std::vector<int> at;
  for (const TrackPoint& box : boxes) at.push_back(NearestSample(samples, box));
  std::sort(at.begin(), at.end());
  int first = at.front();
  // The widest stretch without a box is left out and the glass starts after it. With 100 samples
  // and boxes at 2, 4, 97 and 99, the gap over the lap's end is 3 and the one from 4 to 97 is 93,
  // so first becomes 97 and span 7, ending at sample 4.
  int widestGap = at.front() + count - at.back();
  for (std::size_t k = 1; k < at.size(); ++k) {
    if (at[k] - at[k - 1] > widestGap) widestGap = at[k] - at[k - 1], first = at[k];
  }
  // Boxes that all share one sample leave a span of 0, so no quad is made and the result is empty.
  const int span = count - widestGap;
  const double sign = Sign(model.PitLane().side);
  PitGlass glass;
  bool any = false;
  TrackPoint start;
  TrackPoint end;
  TrackPoint facing;
  for (int step = 0; step < span; ++step) {
    const TrackSample& a = samples[static_cast<std::size_t>((first + step) % count)];
    const TrackSample& b = samples[static_cast<std::size_t>((first + step + 1) % count)];
    if (a.pitWall <= 0.0 || b.pitWall <= 0.0) continue;
    const TrackPoint pa = Raised(TrackModel::SurfacePoint(a, sign * a.pitWall), kPitWallHeight);
    const TrackPoint pb = Raised(TrackModel::SurfacePoint(b, sign * b.pitWall), kPitWallHeight);
    const TrackPoint right = TrackModel::Right(a.heading);
    const TrackPoint towardsTrack{-sign * right.x, -sign * right.y, -sign * right.z};
    glass.mesh.AddQuad(kPitGlass, pa, Raised(pa, kGlassHeight), Raised(pb, kGlassHeight), pb, towardsTrack);
    if (!any) start = pa, facing = towardsTrack;
    end = pb;
    any = true;
  }
  if (!any) return std::nullopt;
  // The vertical plane through the pane's two ends, its normal towards the
  // track.
  const double dx = end.x - start.x, dz = end.z - start.z;
  const double length = std::hypot(dx, dz);
  if (length <= 0.0) return std::nullopt;
  double nx = -dz / length, nz = dx / length;
  // A level line has two normals; the first quad's direction to the track picks one.
  if (nx * facing.x + nz * facing.z < 0.0) nx = -nx, nz = -nz;
  glass.plane[0] = nx;
  glass.plane[1] = 0.0;
  glass.plane[2] = nz;
  glass.plane[3] = -(nx * start.x + nz * start.z);
  return glass;
}

std::string PitGlassWorldLines(const PitGlass& glass, const std::vector<std::string>& meshFiles) {
  std::string lines;
  for (const std::string& file : meshFiles) lines += "  MESHFILE=" + file + " REFLECT=TRUE\n";
  char plane[128];
  std::snprintf(plane, sizeof plane, "  RENDER=FALSE\n  REFLECTPLANE=(%.5f, %.5f, %.5f, %.3f)\n", glass.plane[0],
                glass.plane[1], glass.plane[2], glass.plane[3]);
  return lines + plane;
}
