// The driving aids that read the track's path: the braking help towards the
// path's target speed and its corner look-ahead, and the steering help
// towards a point ahead on the car's line.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"

namespace {

// Alters the driver's brake, throttle and steering using the waypoints of the track's path.
// ApplyPathAids is the entry: NearestPathPoint places the car on the path, the braking help uses
// that result, and the steering help comes last because it also takes the outcome of the pit
// drive. They all work on the shared controls, so a later step sees what an earlier one left. Path
// geometry is flattened to the xz plane, and the waypoint found is kept in controlMemory between
// calls.
constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180.0;
constexpr int kLookAheadWaypoints = 25;

Vector3d Flat(const Vector3& v) { return {v.x, 0.0, v.z}; }

// A zero vector stays zero instead of becoming NaN, so projections onto it are simply zero.
Vector3d Unit(const Vector3d& v) {
  const double length = v.Length();
  return length > 0.0 ? v / length : Vector3d{};
}

// The result lies from -pi up to, but not including, pi. fmod keeps the sign of its input, hence
// the added turn: 190 degrees becomes -170, and -190 becomes 170.
double WrapAngle(double a) {
  a = std::fmod(a + kPi, 2.0 * kPi);
  if (a < 0.0) a += 2.0 * kPi;
  return a - kPi;
}

}  // namespace

bool HDVehicle::NearestPathPoint(PathPoint& out) {
  if (chassis == nullptr) return false;
  TrackPath& path = Linked<TrackPath>();
  ControlMemory& m = controlMemory;
  const Vector3d& c = chassis->position;
  const double dx = c.x - m.pathSearchPoint[0];
  const double dz = c.z - m.pathSearchPoint[1];
  // The search is repeated only after the car has moved more than 0.1 in the plane (0.01 is that
  // squared), or when no waypoint is held yet.
  if (m.pathWaypoint < 0 || dx * dx + dz * dz > 0.01) {
    m.pathWaypoint = path.FindNearestWaypoint(Vector3{static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)},
                                              m.pathWaypoint);
    m.pathSearchPoint = {c.x, c.z};
  }
  const TrackWaypoint* here = path.Waypoint(m.pathWaypoint);
  const TrackWaypoint* next = here != nullptr ? path.Waypoint(here->next) : nullptr;
  if (next == nullptr) return false;
  out.index = m.pathWaypoint;
  out.point = Flat(here->position);
  const Vector3d along = Flat(next->position) - out.point;
  out.segment = along.Length();
  out.forward = Unit(along);
  out.lateral = Unit(Flat(here->lateral));
  const Vector3d car{c.x, 0.0, c.z};
  // Signed distance along the path from the car to the waypoint: positive while it lies ahead,
  // negative once passed.
  out.ahead = Dot(out.forward, out.point - car);
  // Blend with the waypoint on the car's side of this one: the next once the
  // car is past it, else the previous.
  const TrackWaypoint* neighbour = out.ahead <= 0.0 ? next : path.Waypoint(here->previous);
  const double hereOffset = Dot(car - out.point, out.lateral);
  out.lateralOffset = hereOffset;
  out.targetSpeed = here->targetSpeed;
  // Offset and target speed are interpolated by distance: 4 past the waypoint on a span of 10
  // gives a share of 0.4, so targets of 50 and 60 blend to 54. Without a neighbour this waypoint's
  // values stand.
  if (neighbour != nullptr) {
    const double span = (Flat(neighbour->position) - out.point).Length();
    const double share = span > 0.0 ? std::clamp(std::fabs(out.ahead) / span, 0.0, 1.0) : 0.0;
    const double neighbourOffset = Dot(car - Flat(neighbour->position), Unit(Flat(neighbour->lateral)));
    out.lateralOffset += (neighbourOffset - hereOffset) * share;
    out.targetSpeed += (static_cast<double>(neighbour->targetSpeed) - out.targetSpeed) * share;
  }
  out.width = out.lateralOffset >= 0.0 ? here->rightWidth : here->leftWidth;
  return true;
}

double WetTargetSpeed(double target, double wetness, double wetGripRatio) {
  if (!(wetness > 0.0)) return target;
  // The target is scaled by the mean of q and its root: a grip ratio of 0.64 at wetness 1 gives
  // (0.8 + 0.64) / 2 = 0.72, turning 50 into 36.
  const double q = (wetGripRatio - 1.0) * wetness + 1.0;
  return q > 0.0 ? target * (std::sqrt(q) + q) * 0.5 : target;
}

void HDVehicle::ApplyBrakingHelp(const PathPoint& p, std::int32_t level) {
  if (p.targetSpeed > 0.0) {
    VehicleWeather& weather = Linked<VehicleWeather>();
    const double wetness = 0.5 * (static_cast<double>(weather.PathWetness()) + weather.OffPathWetness());
    const double target = WetTargetSpeed(p.targetSpeed, wetness, choices.wetGripRatio);
    const double speed = chassis->velocity.Length();
    if (speed > target - 3.0) {
      // Braking ramps from 0 at 3 below the target to 1 at the target; a target of 50 and a speed
      // of 48.5 give 0.5.
      const double b = speed < target ? (speed - target) / 3.0 + 1.0 : 1.0;
      if (level == 1) {
        // The first level only helps the driver's pedal towards the target.
        if (controls.brake < b) controls.brake = (b + controls.brake) * 0.5;
        return;
      }
      controls.brake = std::max(controls.brake, b);
      controls.throttle = std::min(controls.throttle, std::max(0.0, 1.0 - b));
    }
  }
  // This also runs where the path gives no positive target speed.
  if (level >= 2) ApplyCornerLookAhead(p);
}

void HDVehicle::ApplyCornerLookAhead(const PathPoint& p) {
  const double speed = chassis->velocity.Length();
  if (speed <= 14.0) return;
  TrackPath& path = Linked<TrackPath>();
  const Vector3d car{chassis->position.x, 0.0, chassis->position.z};
  const Vector3d zc = chassis->orientation.Column(2);
  const Vector3d heading = Unit(Vector3d{-zc.x, 0.0, -zc.z});
  // The starting value is also the search limit; with no crossing nearer, the allowed speed is at
  // least 414.
  double corner = 500.0;
  std::int32_t index = p.index;
  for (int k = 0; k < kLookAheadWaypoints; ++k) {
    const TrackWaypoint* w = path.Waypoint(index);
    if (w == nullptr) break;
    index = w->next;
    const Vector3d lateral = Unit(Flat(w->lateral));
    // The edge the car is heading towards.
    const double side = Dot(heading, lateral) >= 0.0 ? static_cast<double>(w->rightWidth) : -static_cast<double>(w->leftWidth);
    const Vector3d edge = Flat(w->position) + lateral * side;
    const double t = IntersectParameterXZ(car, heading, edge, lateral);
    if (!(t > 0.0) || t >= corner) continue;
    const Vector3d meet = car + heading * t;
    // A crossing counts only within 20 of the edge point (400 is 20 squared), and the nearest one
    // is kept.
    if ((meet - edge).LengthSquared() <= 400.0) corner = t;
  }
  // A crossing 50 away allows 54. Running near the path's line adds up to 9.5, and pointing along
  // it up to about 13.5.
  double allowed = 14.0 + 0.8 * corner;
  if (std::fabs(p.lateralOffset) < 3.0) allowed += (3.0 - std::fabs(p.lateralOffset)) * 3.1666667;
  const double alignment = std::fabs(Dot(heading, p.forward));
  if (alignment > 0.95) allowed += (alignment - 0.95) * 269.99994;
  // Three bands meet without a jump. With 54 allowed, nothing changes up to 41, the throttle is
  // capped at 0.5 at 47.5, and above 54 braking grows to full at 67.
  if (speed <= allowed - 13.0) return;
  if (speed <= allowed) {
    controls.throttle = std::min(controls.throttle, (allowed - speed) * 0.07692308);
  } else {
    controls.throttle = 0.0;
    controls.brake = std::max(controls.brake, std::min(1.0, (speed - allowed) / 13.0));
  }
}

double LevelDistance(const Vector3d& point, const Vector3& spot) {
  const double dx = point.x - spot.x;
  const double dz = point.z - spot.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The offset is held in the chassis frame, so it is rotated before being added to the position;
// without a chassis the result is the origin.
Vector3d HDVehicle::ReferencePoint() const {
  return chassis != nullptr ? chassis->position + chassis->orientation.Transform(referenceOffset) : Vector3d{};
}

void HDVehicle::ApplyPathAids(const std::array<std::int32_t, 13>& aids, double multiplier, bool autopit,
                              bool inPitLane) {
  const std::int32_t braking = aids[kBrakingHelpAid];
  const std::int32_t steeringHelp = aids[kSteeringHelpAid];
  // The cap is applied before the early return, so it holds even without a chassis or a path.
  if (braking != 0)
    for (HDWheel& w : wheels) w.brakeTemperature = std::min(w.brakeTemperature, 1148.16);
  if ((braking == 0 && steeringHelp == 0 && !autopit) || chassis == nullptr) return;
  PathPoint p;
  const bool onPath = NearestPathPoint(p);
  if (onPath && braking != 0) ApplyBrakingHelp(p, braking);
  PitSteer pit;
  // The pit drive runs even off the path, with a null point, and must precede the steering help
  // that takes its shift.
  if (autopit) pit = DriveToPitSpot(onPath ? &p : nullptr);
  if (onPath && steeringHelp >= 1 && steeringHelp <= 3) ApplySteeringHelp(p, steeringHelp, multiplier, inPitLane, pit);
}

void HDVehicle::ApplySteeringHelp(const PathPoint& p, std::int32_t level, double multiplier, bool inPitLane,
                                  const PitSteer& pit) {
  // A point ahead on the car's own line (or where the pit lane's drive
  // wants the car).
  TrackPath& path = Linked<TrackPath>();
  const Vector3d shift = pit.active ? pit.shift : Vector3d{};
  const double ahead = 3.0 + 0.29 * std::max(0.0, Dot(chassis->velocity, p.forward));
  // Starting from the signed distance measures the walk from the car itself: at -4, with 10 to
  // look ahead and a segment of 20, the share is 14 / 20 = 0.7.
  double covered = p.ahead;
  std::int32_t index = p.index;
  Vector3d target = p.point;
  // The guard bounds the walk if the waypoints loop without adding length.
  for (int guard = 0; guard < 1000; ++guard) {
    const TrackWaypoint* w = path.Waypoint(index);
    const TrackWaypoint* next = w != nullptr ? path.Waypoint(w->next) : nullptr;
    if (next == nullptr) break;
    const Vector3d a = Flat(w->position);
    const Vector3d b = Flat(next->position);
    const double length = (b - a).Length();
    if (covered + length >= ahead && length > 0.0) {
      const double share = (ahead - covered) / length;
      // Keeping the car's present offset makes the help follow a line parallel to the path instead
      // of pulling towards its middle.
      target = a + (b - a) * share + (pit.active ? shift : Unit(Flat(w->lateral)) * p.lateralOffset);
      break;
    }
    covered += length;
    index = w->next;
    target = b;
  }
  const Vector3d zc = chassis->orientation.Column(2);
  // Angles measured from -z towards -x, the way positive steering turns.
  const double heading = std::atan2(zc.x, -zc.z);
  const Vector3d to = target - Vector3d{chassis->position.x, 0.0, chassis->position.z};
  // Wrapping takes the short way round: 175 against -175 degrees is -10, not 350.
  const double error = WrapAngle(heading - std::atan2(-to.x, to.z));
  const double lock = effectiveLockRatio * fullLock;
  double c = lock > 0.0 ? std::clamp(error / lock, -1.0, 1.0) : 0.0;
  const double u = Dot(chassis->velocity, zc);
  // The z column points backwards, so u is negative when driving forwards. Below a speed of 1 the
  // correction fades through zero, then reverses sign for backing up: u = -0.5 halves it, u = 2
  // negates it.
  if (u > -1.0) c = u <= 1.0 ? -u * c : -c;
  const double raw = controlMemory.rawSteering;
  if (level == 3 && inPitLane && owner != nullptr) {
    // Down the pit lane the help steers alone, letting go at the garage.
    Vector3 garage;
    Vector3 angles;
    VehicleRaceControl& race = Linked<VehicleRaceControl>();
    race.GetGarageSpot(owner->Owner(), garage, angles);
    const Vector3d car = ReferencePoint();
    const double distance = LevelDistance(car, garage);
    // The steering fades out over a distance of 1 centred on the approach distance, where it is
    // exactly half.
    controls.steering = c * std::clamp(distance - race.PitApproachDistance() + 0.5, 0.0, 1.0);
    return;
  }
  if (level == 3) {
    // The gain is raised so that full opposite input still wins: c = -0.6 with raw = 1 needs at
    // least 0.75, which leaves 0.15 the driver's way.
    double mm = multiplier;
    if (raw >= 0.0)
      mm = std::max(mm, 0.15 - c);
    else
      mm = std::max(mm, c + 0.15);
    controls.steering = std::clamp(c + mm * raw, -1.0, 1.0);
    return;
  }
  const double help = lock > 0.0 ? std::min((level == 1 ? 9.5 : 6.5) * kDegree / lock, multiplier) : 0.0;
  // Input that agrees with the correction is scaled by the larger gain, opposing input by help
  // alone. With c = 0.8, help = 0.5 and raw = 0.5 the result is 0.4, but raw = -0.5 gives -0.25.
  // Zero input stays zero, so these levels do not steer on their own.
  controls.steering = c * raw > 0.0 ? std::max(help, std::fabs(c)) * raw : help * raw;
}
