/*
 * Turns the sampled centre line into a timed lap that can be looked up at any moment. The
 * constructor reads and builds the track, then PlanSpeeds fixes a speed and an arrival time for
 * each sample; At searches those times and interpolates with steady acceleration. If loading
 * fails, the profile stays empty and At returns a default state. After construction the profile is
 * only read.
 */
#include "net/support/kestrelridgecourse.h"

#include <algorithm>
#include <cmath>

#include "trackdescription.h"

namespace {

constexpr double kLateralGrip = 12.0;
constexpr double kLongitudinal = 8.0;
constexpr double kTopSpeed = 65.0;
constexpr double kSlopeSpan = 0.5;

Vector3 Scaled(const TrackPoint& p, double scale) {
  return {static_cast<float>(p.x * scale), static_cast<float>(p.y * scale), static_cast<float>(p.z * scale)};
}

}  // namespace

// At least one bot is assumed, because At divides the lap by this count.
KestrelRidgeCourse::KestrelRidgeCourse(int bots) : bots_(std::max(bots, 1)) {
  TrackDescription description;
  if (!ReadTrackDescription(VELORA_TRACK_DESCRIPTIONS "KestrelRidge.trk", description, failure) ||
      !model_.Build(description, failure))
    return;
  PlanSpeeds();
}

// The bends' limits, then braking into them (backwards round the lap, twice
// so that the line's bends reach across it) and accelerating out of them.
void KestrelRidgeCourse::PlanSpeeds() {
  const std::vector<TrackSample>& samples = model_.Samples();
  const std::size_t count = samples.size();
  std::vector<Point> points(count);
  for (std::size_t n = 0; n < count; ++n) {
    points[n].distance = samples[n].distance;
    const double curvature = std::abs(samples[n].curvature);
    // Cornering needs speed squared times curvature, so a curvature of 0.01 allows sqrt(12 /
    // 0.01), about 34.6 m/s. A straight has curvature 0 and takes the top speed without dividing.
    points[n].speed = curvature > 0.0 ? std::min(kTopSpeed, std::sqrt(kLateralGrip / curvature)) : kTopSpeed;
  }
  const auto gap = [&](std::size_t n) {
    // The last sample's gap runs to the end of the lap, where the first sample follows again.
    const double next = n + 1 < count ? points[n + 1].distance : model_.LapLength();
    return next - points[n].distance;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = count; k-- > 0;) {
      const double next = points[(k + 1) % count].speed;
      // From v² = u² + 2as: if the next sample allows 20 m/s and lies 10 m on, this one may have
      // at most sqrt(400 + 160), about 23.7 m/s. Taking the minimum means that passes only ever
      // lower speeds.
      points[k].speed = std::min(points[k].speed, std::sqrt(next * next + 2.0 * kLongitudinal * gap(k)));
    }
    for (std::size_t k = 0; k < count; ++k) {
      // Adding count before subtracting 1 keeps the unsigned index from wrapping below zero at k =
      // 0.
      const double previous = points[(k + count - 1) % count].speed;
      const double step = gap((k + count - 1) % count);
      points[k].speed = std::min(points[k].speed, std::sqrt(previous * previous + 2.0 * kLongitudinal * step));
    }
  }
  double time = 0.0;
  for (std::size_t n = 0; n < count; ++n) {
    points[n].time = time;
    // Under steady acceleration the mean speed is half the sum of both ends, so 10 m from 20 to 30
    // m/s takes 20 / 50 = 0.4 s.
    time += 2.0 * gap(n) / (points[n].speed + points[(n + 1) % count].speed);
  }
  lapTime_ = time;
  profile_ = std::move(points);
}

CourseState KestrelRidgeCourse::At(int bot, double t) const {
  CourseState state;
  if (profile_.empty()) return state;
  // With 4 bots and an 80 s lap, bot 1 at t = 70 is at 70 + 20 = 90, which wraps to 10 s. The sum
  // must not be negative, since fmod keeps the sign and the search needs a time from 0 up.
  const double lapTime = std::fmod(t + lapTime_ * bot / bots_, lapTime_);
  const auto after = std::upper_bound(profile_.begin(), profile_.end(), lapTime,
                                      [](double value, const Point& point) { return value < point.time; });
  // The first point has time 0, so the search lands past it and stepping back one gives the sample
  // already reached. With times 0, 2 and 5, a lap time of 2 gives n = 1.
  const std::size_t n = static_cast<std::size_t>(after - profile_.begin()) - 1;
  const Point& from = profile_[n];
  const Point& to = profile_[(n + 1) % profile_.size()];
  const double span = (n + 1 < profile_.size() ? to.distance : model_.LapLength()) - from.distance;
  // Steady acceleration between two samples.
  const double acceleration = (to.speed * to.speed - from.speed * from.speed) / (2.0 * span);
  const double tau = lapTime - from.time;
  const double speed = from.speed + acceleration * tau;
  const double distance = from.distance + from.speed * tau + 0.5 * acceleration * tau * tau;
  const TrackSample sample = model_.SampleAt(distance);
  // Height change per metre, measured across half a metre on either side of the point.
  const double climb = (model_.SampleAt(distance + kSlopeSpan).centre.y -
                        model_.SampleAt(distance - kSlopeSpan).centre.y) / (2.0 * kSlopeSpan);
  const TrackPoint forward = TrackModel::Forward(sample.heading);
  const TrackPoint right = TrackModel::Right(sample.heading);
  state.position = Scaled(sample.centre, 1.0);
  state.velocity = Scaled(forward, speed);
  state.velocity.y = static_cast<float>(speed * climb);
  // The first part is the change of speed along the road, the second the pull towards the inside
  // of the bend, whose side follows the curvature's sign.
  state.acceleration = Scaled(forward, acceleration) + Scaled(right, speed * speed * sample.curvature);
  state.heading = static_cast<float>(sample.heading);
  return state;
}
