// The lateral bands beside the road: kerbs, the pit lane with its wall, grass
// verges and barriers.
#include <algorithm>
#include <cmath>

#include "trackmodel.h"

namespace {

// 0 below 0, 1 above 1, smooth (zero slope at both ends) between.
double SmoothStep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Position of distance within the range from..to along the lap (to may lie
// past the lap's end); negative before from.
double Along(double distance, double from, double lap) {
  double u = std::fmod(distance - from, lap);
  if (u < 0.0) u += lap;
  return u;
}

constexpr double kWidenLength = 30.0;   // the lane widens out of the verge over this
constexpr double kMoveLength = 150.0;   // and moves out to its offset over this
constexpr double kPitWallGap = 2.0;     // verge needed between kerb and lane for a wall
constexpr double kPitWallInset = 1.0;   // the wall's distance from the lane's inner edge

}  // namespace

bool TrackModel::PlaceKerbs(std::string&) {
  for (TrackSample& sample : samples_) {
    sample.kerb[0] = sample.road[0];
    sample.kerb[1] = sample.road[1];
  }
  for (const KerbRange& kerb : description_.kerbs) {
    const double span = Along(kerb.to, kerb.from, lapLength_);
    for (TrackSample& sample : samples_) {
      if (Along(sample.distance, kerb.from, lapLength_) <= span)
        sample.kerb[kerb.side] = sample.road[kerb.side] + description_.kerbWidth;
    }
  }
  return true;
}

bool TrackModel::PlacePitLane(std::string& error) {
  for (TrackSample& sample : samples_) {
    for (int s = 0; s < 2; ++s) sample.laneInner[s] = sample.laneOuter[s] = sample.kerb[s];
  }
  if (!description_.hasPitLane) return true;
  const PitLaneDescription& pit = description_.pitLane;
  const int side = pit.side;
  const double length = Along(pit.exit, pit.entry, lapLength_);
  const double widen = std::min(kWidenLength, length / 8.0);
  const double move = std::min(kMoveLength, length / 4.0);
  const double inner = pit.offset - pit.width * 0.5;
  pitLane_.present = true;
  pitLane_.side = side;
  pitLane_.entry = pit.entry;
  pitLane_.exit = pit.exit;
  pitLane_.length = length;
  pitLane_.width = pit.width;
  pitLane_.offset = pit.offset;
  pitLane_.moveLength = move;
  pitLane_.begin = Along(pit.entry - widen, 0.0, lapLength_);
  pitLane_.end = Along(pit.exit + widen, 0.0, lapLength_);
  const int first = SampleIndexAt(pitLane_.begin);
  const int count = static_cast<int>(samples_.size());
  for (int n = 0; n < count; ++n) {
    TrackSample& sample = samples_[static_cast<std::size_t>((first + n) % count)];
    // u: metres past the entry line, negative while the lane still widens.
    double u = Along(sample.distance, pit.entry, lapLength_);
    if (u > lapLength_ - widen) u -= lapLength_;
    if (u < -widen || u > length + widen) {
      if (n > 0) break;
      continue;
    }
    const double edge = sample.kerb[side];
    if (inner < edge + 0.5)
      return Fail(pit.line, "the pit lane's offset puts it on the road or its kerb", error);
    const double out = std::min(SmoothStep(u / move), SmoothStep((length - u) / move));
    const double open = std::min(SmoothStep((u + widen) / widen), SmoothStep((length + widen - u) / widen));
    sample.laneInner[side] = edge + (inner - edge) * out;
    sample.laneOuter[side] = sample.laneInner[side] + pit.width * open;
    if (sample.laneInner[side] - edge >= kPitWallGap) sample.pitWall = sample.laneInner[side] - kPitWallInset;
    PitLanePath::Point point;
    point.distance = sample.distance;
    const double middle = (sample.laneInner[side] + sample.laneOuter[side]) * 0.5;
    point.centre = SurfacePoint(sample, side == 0 ? -middle : middle);
    point.heading = sample.heading;
    point.width = sample.laneOuter[side] - sample.laneInner[side];
    pitLane_.path.push_back(point);
  }
  // The lane bends away from the track's heading where it moves out: take its
  // own heading from its neighbouring points.
  std::vector<PitLanePath::Point>& path = pitLane_.path;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const std::size_t before = i == 0 ? 0 : i - 1;
    const double own = std::atan2(path[i + 1].centre.x - path[before].centre.x,
                                  path[i + 1].centre.z - path[before].centre.z);
    path[i].heading += std::remainder(own - path[i].heading, 2.0 * 3.141592653589793);
  }
  return true;
}

void TrackModel::PlaceVerges() {
  for (TrackSample& sample : samples_) {
    for (int s = 0; s < 2; ++s) {
      sample.paved[s] = std::max(sample.kerb[s], sample.laneOuter[s]);
      sample.gravelInner[s] = sample.gravelOuter[s] = sample.paved[s];
      sample.grass[s] = sample.paved[s] + description_.grass[s];
      sample.wall[s] = description_.wall[s] > 0.0 ? sample.paved[s] + description_.wall[s] : 0.0;
    }
  }
  for (const GravelRange& gravel : description_.gravels) {
    const double span = Along(gravel.to, gravel.from, lapLength_);
    for (TrackSample& sample : samples_) {
      if (Along(sample.distance, gravel.from, lapLength_) > span) continue;
      sample.gravelInner[gravel.side] = sample.paved[gravel.side] + kGravelInset;
      sample.gravelOuter[gravel.side] = sample.gravelInner[gravel.side] + gravel.width;
    }
  }
}
