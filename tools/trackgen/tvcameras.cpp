/*
 * Spaces cameras evenly round the lap and writes each as a view block standing on the ground
 * outside the track.
 */
#include "tvcameras.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "trackfiles.h"

std::string TvCameraBlocks(const TrackModel& model) {
  std::string text;
  const int side = model.PitLane().present ? 1 - model.PitLane().side : 1;
  const double sign = side == 0 ? -1.0 : 1.0;
  // At least one camera, even on a lap too short to round up to one. A 2000 m lap gets 5, in the
  // middle of equal stretches: 200 m, 600 m and so on to 1800 m.
  const int count = std::max(1, static_cast<int>(std::lround(model.LapLength() / kTvCameraSpacing)));
  for (int k = 0; k < count; ++k) {
    const TrackSample& at =
        model.Samples()[static_cast<std::size_t>(model.SampleIndexAt(model.LapLength() * (k + 0.5) / count))];
    // A missing wall is 0, so the maximum then falls back to the grass edge.
    const double lateral = std::max(at.wall[side], at.grass[side]) + kTvCameraBeyond;
    const TrackPoint foot = TrackModel::SurfacePoint(at, sign * lateral);
    // A view's position is its world-to-view translation: the eye negated.
    char block[256];
    std::snprintf(block, sizeof block,
                  "\nVIEW=TVCAM%02d\n{\n  POS=(%.2f, %.2f, %.2f)\n  FOV=(60.0, 45.0)\n  CLIPPLANES=(0.5, %.1f)\n}\n",
                  k + 1, -foot.x, -(foot.y + kTvCameraHeight), -foot.z, kViewFarClip);
    text += block;
  }
  return text;
}
