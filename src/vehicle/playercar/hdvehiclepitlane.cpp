// The automatic pit lane's drive: the car is taken out of reverse, rolls to
// its pit spot (or on to its garage) at a speed that lets it stop there,
// keeps off the cars ahead of it, and has the steering help aim it at the
// spot's side of the lane.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/math/matrix3.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFullShareReach = 7.5;  // m before the spot the target keeps the whole offset
constexpr double kMarkerReach = 100.0;   // m
constexpr double kGarageStop = 1.0;      // m
constexpr double kTrafficSide = 3.0;     // m
constexpr double kTrafficAhead = 25.0;   // m
constexpr double kMarginWithoutMarkers = 9.0;  // m/s

// A spot's place with its level forward (the way a car standing there
// faces) and lateral directions.
struct SpotFrame {
  Vector3d point;
  Vector3d forward;
  Vector3d lateral;
};

SpotFrame FrameOf(const Vector3& position, const Vector3& angles) {
  Matrix3 turned;
  Matrix3::FromAngles(angles, turned);
  Vector3 z;
  Vector3 x;
  turned.Transform({0.0f, 0.0f, 1.0f}, z);
  turned.Transform({1.0f, 0.0f, 0.0f}, x);
  const auto level = [](const Vector3& v) {
    const Vector3d flat{v.x, 0.0, v.z};
    const double length = flat.Length();
    return length > 0.0 ? flat / length : Vector3d{};
  };
  return {{position.x, position.y, position.z}, level(Vector3{-z.x, -z.y, -z.z}), level(x)};
}

void Stop(double& throttle, double& brake) {
  throttle = 0.0;
  brake = 1.0;
}

}  // namespace

void ApproachPedals(double u, double& throttle, double& brake) {
  if (u >= 0.0) {
    throttle = 0.2 * u;
  } else {
    throttle = 0.0;
    brake = std::max(brake, -0.2 * u);
  }
}

double PitSteerShare(double x, double r) {
  const double span = 2.0 * (r - kFullShareReach);
  if (x >= kFullShareReach) return std::cos(kPi * (x - kFullShareReach) / span);
  if (x <= 0.0) return std::cos(kPi * x / span);
  return 1.0;
}

HDVehicle::PitSteer HDVehicle::DriveToPitSpot(const PathPoint* path) {
  PitSteer steer;
  if (engine.targetGear == -1) RequestGear(0, 4);
  if (owner == nullptr || chassis == nullptr) return steer;
  Slot& slot = owner->Owner();
  ControlMemory& m = controlMemory;
  if (!m.pitLaneOffsetKnown && path != nullptr) {
    m.pitLaneOffset = path->lateralOffset;
    m.pitLaneOffsetKnown = true;
  }
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  const float markerDistance = race.PitMarkerDistance(slot);
  const bool markers = markerDistance >= 0.0f;
  const Vector3d car = ReferencePoint();
  double& throttle = controls.throttle;
  double& brake = controls.brake;
  const std::int32_t state = slot.pit.state;
  if (state >= 2 && state <= 4) {
    Vector3 position;
    Vector3 angles;
    race.GetPitSpot(slot, position, angles);
    const SpotFrame spot = FrameOf(position, angles);
    const double x = Dot(spot.point - car, spot.forward);
    const double s = Dot(chassis->velocity, spot.forward);
    bool keepTarget = true;
    if (state != 4) {
      const double u = 0.5 * (x + 0.5) - s;
      if (u < 5.0) {
        if (x < 0.0 || u < -5.0) {
          Stop(throttle, brake);
          keepTarget = u >= -10.0;
        } else {
          ApproachPedals(u, throttle, brake);
        }
      }
    } else {
      race.GetGarageSpot(slot, position, angles);
      if (LevelDistance(car, position) < kGarageStop) Stop(throttle, brake);
      if (markers) {
        const double d = std::min(static_cast<double>(markerDistance), kMarkerReach);
        const double u = (d + 10.0) * 0.2 - s;
        if (u < 5.0) {
          if (d < 10.0 || u < -5.0)
            Stop(throttle, brake);
          else
            ApproachPedals(u, throttle, brake);
        }
      }
    }
    const double o = m.pitLaneOffset;
    const double r = 2.0 * std::fabs(o) + 11.5;
    if (keepTarget && x > kFullShareReach - r && x < r) {
      steer.active = true;
      steer.shift = spot.lateral * (PitSteerShare(x, r) * o);
    }
  }
  // The cars just ahead in the lane: close on them only as fast as they go.
  if (!Link<DynMan>::IsRegistered()) return steer;
  DynMan& dynMan = Linked<DynMan>();
  const Vector3d side = chassis->orientation.Column(0);
  const Vector3d back = chassis->orientation.Column(2);
  const double speed = chassis->velocity.Length();
  for (std::int32_t n = 0; n < dynMan.activeCount; ++n) {
    const Slot* other = dynMan.Active(n);
    if (other == nullptr || other == &slot) continue;
    const Vector3& at = other->vehicle.position;
    const Vector3d offset = Vector3d{at.x, at.y, at.z} - chassis->position;
    const double ahead = -Dot(offset, back);
    if (std::fabs(Dot(offset, side)) >= kTrafficSide || ahead < 0.0 || ahead > kTrafficAhead) continue;
    const Vector3& v = other->vehicle.worldVelocity;
    const double margin = -Dot(Vector3d{v.x, v.y, v.z}, back) - speed + (markers ? 0.0 : kMarginWithoutMarkers);
    if (margin < -5.0) {
      Stop(throttle, brake);
    } else if (margin < 0.0) {
      throttle = 0.0;
      brake = std::max(brake, -0.2 * margin);
    } else if (margin < 5.0) {
      throttle = std::min(throttle, 0.2 * margin);
    }
  }
  return steer;
}
