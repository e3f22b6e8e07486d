// Spin recovery: a car that has come to rest at an angle to the track is
// turned back towards the path and, off the path, pushed back onto it.
#include <cmath>

#include "foundation/base/link.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotrules.h"

namespace {

constexpr double kStillSpeed = 2.0;           // m/s
constexpr double kTurnThreshold = 0.3141592653589793;  // 18 degrees
constexpr double kTurnTorque = 19000.0;       // N m
constexpr double kYawDamping = 1100.0;        // N m per rad/s
constexpr double kPushForce = 2000.0;         // N
constexpr double kGarageClearance = 3.0;      // m

Vector3d Level(const Vector3d& v) {
  const Vector3d flat{v.x, 0.0, v.z};
  const double length = flat.Length();
  return length > 0.0 ? flat / length : Vector3d{};
}

}  // namespace

void HDVehicle::ApplySpinRecovery(std::int32_t level, bool autopit) {
  aidForce = aidTorque = {};
  if (level == 0 || chassis == nullptr) return;
  const RigidBody& body = *chassis;
  const Vector3d up = body.orientation.Column(1);
  if (!(body.velocity.Length() < kStillSpeed) || !(up.y > 0.5)) return;
  if (owner != nullptr) {
    Slot& slot = owner->Owner();
    if (slot.Rules().finishStatus != 0) return;
    Vector3 garage;
    Vector3 angles;
    Linked<VehicleRaceControl>().GetGarageSpot(slot, garage, angles);
    const Vector3d toGarage{body.position.x - garage.x, 0.0, body.position.z - garage.z};
    if (toGarage.Length() < kGarageClearance) return;
  }
  PathPoint p;
  if (!NearestPathPoint(p)) return;
  const bool onPath = std::fabs(p.lateralOffset) <= p.width;
  const Vector3d car{body.position.x, 0.0, body.position.z};
  const Vector3d target = onPath ? p.forward : Level(p.point + p.forward * p.segment - car);
  const Vector3d heading = Level(body.orientation.Column(2) * -1.0);
  // Signed angle from the heading to the target about the world's up axis.
  const double angle = std::atan2(Cross(heading, target).y, Dot(heading, target));
  if (std::fabs(angle) > kTurnThreshold) {
    const double yawRate = Dot(body.angularVelocity, up);
    aidTorque = up * (-kYawDamping * yawRate + (angle > 0.0 ? kTurnTorque : -kTurnTorque));
    if (autopit) {
      controls.throttle = 0.0;
      controls.brake = 1.0;
    }
  } else if (!onPath && level >= 2 && !autopit) {
    aidForce = body.orientation.Column(2) * -kPushForce;
  }
}
