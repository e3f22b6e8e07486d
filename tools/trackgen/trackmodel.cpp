/*
 * Turns a track description into samples spaced along the lap, and answers questions about any lap
 * distance from them. Build runs its steps in a fixed order: Sample walks the elements and keeps
 * the end pose, CloseLoop spreads the remaining gap over the samples, and the placing steps and
 * the crossing check follow. The queries read samples_, lapLength_ and totalTurn_, so they need a
 * Build that succeeded. SampleAt is their centre: the grid and pit spots take its interpolated
 * sample and pass it to SurfacePoint.
 */
#include "trackmodel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "periodicprofile.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Brings a distance into the lap: on a 1000 m lap, -5 becomes 995, as fmod keeps the sign of its
// first argument. The lap must be longer than zero.
double Wrap(double distance, double lap) {
  double d = std::fmod(distance, lap);
  if (d < 0.0) d += lap;
  return d;
}

// Builds the profile of one element value (taken at element ends) over the lap.
template <typename Field>
PeriodicProfile ProfileOf(const std::vector<TrackElement>& elements, Field field) {
  std::vector<double> values, lengths;
  const std::size_t n = elements.size();
  for (std::size_t k = 0; k < n; ++k) {
    // The value at an element's start is the one at the end of the element before it; the first
    // element takes the last one's, which makes the profile periodic.
    values.push_back(field(elements[(k + n - 1) % n]));
    lengths.push_back(elements[k].length);
  }
  return PeriodicProfile(std::move(values), std::move(lengths));
}

}  // namespace

bool TrackModel::Fail(int line, const std::string& message, std::string& error) const {
  error = TrackError(description_.file, line, message);
  return false;
}

// Clears the results of an earlier build first, so a model can be built again. After a failure the
// model may be left half filled.
bool TrackModel::Build(const TrackDescription& description, std::string& error) {
  description_ = description;
  samples_.clear();
  pitLane_ = PitLanePath{};
  lapLength_ = 0.0;
  for (const TrackElement& element : description_.elements) lapLength_ += element.length;
  if (description_.elements.empty() || lapLength_ <= 0.0) return Fail(0, "no elements", error);
  if (lapLength_ > kLongestLap) return Fail(description_.elements.back().line, "the lap is longer than 50 km", error);
  // A sector or pit line exactly at the lap's length is refused, since that point is distance 0
  // again. Kerbs and gravel below may end exactly there, to reach up to the line.
  if (description_.sectors[1] >= lapLength_)
    return Fail(description_.sectorLine, "a sector ends beyond the lap", error);
  sectors_[0] = description_.sectors[0];
  sectors_[1] = description_.sectors[1];
  for (const KerbRange& kerb : description_.kerbs)
    if (kerb.from > lapLength_ || kerb.to > lapLength_) return Fail(kerb.line, "a kerb lies beyond the lap", error);
  for (const GravelRange& gravel : description_.gravels)
    if (gravel.from > lapLength_ || gravel.to > lapLength_)
      return Fail(gravel.line, "a gravel run-off lies beyond the lap", error);
  if (description_.hasPitLane &&
      (description_.pitLane.entry >= lapLength_ || description_.pitLane.exit >= lapLength_))
    return Fail(description_.pitLane.line, "the pit lane lies beyond the lap", error);
  // The chain stops at the first step that fails, with that step's error. PlaceVerges is not
  // tested for failure; the comma makes it count as true so that CheckCrossings still runs.
  return Sample(error) && CloseLoop(error) && PlaceKerbs(error) && PlacePitLane(error) && (PlaceVerges(), true) &&
         CheckCrossings(error);
}

bool TrackModel::Sample(std::string&) {
  const std::vector<TrackElement>& elements = description_.elements;
  const PeriodicProfile elevation = ProfileOf(elements, [](const TrackElement& e) { return e.elevation; });
  const PeriodicProfile banking = ProfileOf(elements, [](const TrackElement& e) { return e.banking; });
  const PeriodicProfile left = ProfileOf(elements, [](const TrackElement& e) { return e.widthLeft; });
  const PeriodicProfile right = ProfileOf(elements, [](const TrackElement& e) { return e.widthRight; });
  double x = description_.startX;
  double z = description_.startZ;
  double heading = description_.heading;
  double distance = 0.0;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const TrackElement& element = elements[k];
    // The angle gives only the sign here. A positive one raises the heading, which turns right:
    // radius 50 with a negative angle gives -0.02. A radius of zero means a straight.
    const double curvature = element.radius > 0.0 ? std::copysign(1.0 / element.radius, element.angle) : 0.0;
    // The small subtraction keeps a length that is an exact multiple of the step from gaining an
    // extra sample through rounding.
    const int steps = std::max(1, static_cast<int>(std::ceil(element.length / kMaxSampleStep - 1e-9)));
    // The position u metres along the element.
    auto at = [&](double u, double& px, double& pz) {
      // Straights need their own formula because the arc's divides by the curvature. From heading
      // 0 with curvature 0.01, a quarter turn of about 157 m ends 100 m along both x and z.
      if (curvature == 0.0) {
        px = x + std::sin(heading) * u;
        pz = z + std::cos(heading) * u;
      } else {
        const double h = heading + curvature * u;
        px = x + (std::cos(heading) - std::cos(h)) / curvature;
        pz = z + (std::sin(h) - std::sin(heading)) / curvature;
      }
    };
    // The element's end is left out, as the next element's first sample stands there; after the
    // last element, sample 0 takes that part.
    for (int j = 0; j < steps; ++j) {
      const double t = static_cast<double>(j) / steps;
      const double u = t * element.length;
      TrackSample sample;
      sample.distance = distance + u;
      sample.element = static_cast<int>(k);
      sample.curvature = curvature;
      sample.heading = heading + curvature * u;
      at(u, sample.centre.x, sample.centre.z);
      sample.centre.y = elevation.At(static_cast<int>(k), t);
      sample.banking = banking.At(static_cast<int>(k), t);
      sample.road[0] = left.At(static_cast<int>(k), t);
      sample.road[1] = right.At(static_cast<int>(k), t);
      samples_.push_back(sample);
    }
    // The outputs are the same x and z the lambda reads. That works because each is read before it
    // is written and neither formula uses the other. The heading must be advanced only afterwards,
    // since the lambda reads it too.
    at(element.length, x, z);
    heading += curvature * element.length;
    distance += element.length;
  }
  endX_ = x;
  endZ_ = z;
  endHeading_ = heading;
  return true;
}

bool TrackModel::CloseLoop(std::string& error) {
  const double dx = endX_ - description_.startX;
  const double dz = endZ_ - description_.startZ;
  const int lastLine = description_.elements.back().line;
  const double gap = std::hypot(dx, dz);
  if (gap > kClosureDistance)
    return Fail(lastLine, "the loop does not close: it ends " + std::to_string(gap) + " m from the start", error);
  const double turn = endHeading_ - description_.heading;
  // The remainder is the distance to the nearest whole number of turns, so a lap may turn either
  // way, or by zero in all as a figure of eight does. A turn of 6.30 radians leaves about 0.017.
  const double headingGap = std::remainder(turn, kTwoPi);
  if (std::fabs(headingGap) > kClosureDegrees * std::numbers::pi / 180.0)
    return Fail(lastLine,
                "the loop does not close: it ends " + std::to_string(headingGap * 180.0 / std::numbers::pi) +
                    " degrees off the start heading",
                error);
  // Exactly whole turns once the gap is taken off, matching the corrected headings.
  totalTurn_ = turn - headingGap;
  // Spread the small gap along the lap so that the last sample meets the first.
  for (TrackSample& sample : samples_) {
    // The start stays put and the shift grows with distance: a gap of 0.5 m moves the sample
    // halfway round by 0.25 m.
    const double share = sample.distance / lapLength_;
    sample.centre.x -= dx * share;
    sample.centre.z -= dz * share;
    sample.heading -= headingGap * share;
  }
  return true;
}

int TrackModel::SampleIndexAt(double distance) const {
  const double d = Wrap(distance, lapLength_);
  // Finds the first sample beyond d and steps back one. With samples at 0, 5 and 10, both 5 and 7
  // give index 1.
  const auto after = std::upper_bound(samples_.begin(), samples_.end(), d,
                                      [](double value, const TrackSample& s) { return value < s.distance; });
  return std::max(0, static_cast<int>(after - samples_.begin()) - 1);
}

TrackSample TrackModel::SampleAt(double distance) const {
  const double d = Wrap(distance, lapLength_);
  const std::size_t i = static_cast<std::size_t>(SampleIndexAt(d));
  const TrackSample& a = samples_[i];
  const bool last = i + 1 == samples_.size();
  // A copy, because the closing stretch changes it below.
  TrackSample b = samples_[last ? 0 : i + 1];
  // Past the last sample the lap closes onto sample 0, seen as lying at the lap's end and turned
  // by the whole lap. Without this the distance would run backwards and the heading would swing
  // back through the full turn.
  if (last) {
    b.distance = lapLength_;
    b.heading += totalTurn_;
  }
  const double t = (d - a.distance) / (b.distance - a.distance);
  auto mix = [t](double p, double q) { return p + (q - p) * t; };
  // Fields that are not mixed below, such as the element and the curvature, keep the values of the
  // sample before.
  TrackSample out = a;
  out.distance = d;
  out.centre = {mix(a.centre.x, b.centre.x), mix(a.centre.y, b.centre.y), mix(a.centre.z, b.centre.z)};
  out.heading = mix(a.heading, b.heading);
  out.banking = mix(a.banking, b.banking);
  for (int s = 0; s < 2; ++s) {
    out.road[s] = mix(a.road[s], b.road[s]);
    out.kerb[s] = mix(a.kerb[s], b.kerb[s]);
    out.laneInner[s] = mix(a.laneInner[s], b.laneInner[s]);
    out.laneOuter[s] = mix(a.laneOuter[s], b.laneOuter[s]);
    out.paved[s] = mix(a.paved[s], b.paved[s]);
    out.grass[s] = mix(a.grass[s], b.grass[s]);
    // A barrier that starts or ends here stands only where the sample before has one.
    if (a.wall[s] > 0.0 && b.wall[s] > 0.0) out.wall[s] = mix(a.wall[s], b.wall[s]);
  }
  if (a.pitWall > 0.0 && b.pitWall > 0.0) out.pitWall = mix(a.pitWall, b.pitWall);
  return out;
}

double TrackModel::SurfaceHeight(const TrackSample& sample, double lateral) {
  // Banking tilts the road only; beyond its edge the height stays that of the edge. With 6 m of
  // road to the right and a slope of 0.1, lateral 9 lies 0.6 m below the centre, as 6 does.
  const double onRoad = std::clamp(lateral, -sample.road[0], sample.road[1]);
  return sample.centre.y - onRoad * std::tan(sample.banking);
}

TrackPoint TrackModel::SurfacePoint(const TrackSample& sample, double lateral) {
  const TrackPoint right = Right(sample.heading);
  return {sample.centre.x + right.x * lateral, SurfaceHeight(sample, lateral), sample.centre.z + right.z * lateral};
}

TrackPoint TrackModel::Forward(double heading) { return {std::sin(heading), 0.0, std::cos(heading)}; }

// Positive lateral positions lie on this side; heading 0 looks along z with x to the right.
TrackPoint TrackModel::Right(double heading) { return {std::cos(heading), 0.0, -std::sin(heading)}; }

TrackPoint TrackModel::RoadNormal(const TrackSample& sample) {
  const TrackPoint right = Right(sample.heading);
  const double s = std::sin(sample.banking);
  // Leans towards the right by the banking angle, which keeps it square to the slope SurfaceHeight
  // gives and of unit length.
  return {right.x * s, std::cos(sample.banking), right.z * s};
}

GridSpot TrackModel::GridSpotAt(int n) const {
  GridSpot spot;
  // Spots count backwards from the line: with 8 m spacing on a 1000 m lap, spot 0 is at 992 and
  // spot 1 at 984. Even spots stand left of the centre, odd ones right.
  spot.distance = Wrap(-description_.gridSpacing * (n + 1), lapLength_);
  spot.lateral = (n % 2 == 0 ? -1.0 : 1.0) * description_.gridStagger;
  const TrackSample sample = SampleAt(spot.distance);
  spot.position = SurfacePoint(sample, spot.lateral);
  spot.heading = sample.heading;
  return spot;
}

GridSpot TrackModel::PitSpotAt(int n, int count) const {
  GridSpot spot;
  // Only the part between the two moves across holds spots. It is cut into count equal slots with
  // a spot in the middle of each: 300 m for three spots puts them at 50, 150 and 250 m along it.
  const double straight = pitLane_.length - 2.0 * pitLane_.moveLength;
  spot.distance = Wrap(pitLane_.entry + pitLane_.moveLength + straight * (n + 0.5) / std::max(count, 1), lapLength_);
  spot.lateral = (pitLane_.side == 0 ? -1.0 : 1.0) * pitLane_.offset;
  const TrackSample sample = SampleAt(spot.distance);
  spot.position = SurfacePoint(sample, spot.lateral);
  spot.heading = sample.heading;
  return spot;
}
