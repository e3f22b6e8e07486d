// Pose and motion helpers of the car: the travel alignment, received states,
// the drafting wake, point velocities and the effective mass at a point.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehicleparts.h"

// Cosine of the angle between the motion and the car's negative z axis, which is the third column
// of the orientation negated. Unturned, a velocity of (0, 0, -20) gives 1, sideways motion 0 and
// backing up -1. The negated test also sends a NaN speed to 0.
float Vehicle::TravelAlignment() const {
  const float speed = worldVelocity.Length();
  if (!(speed > 0.0f)) return 0.0f;
  const Vector3 axis{orientation.m[0][2], orientation.m[1][2], orientation.m[2][2]};
  return -worldVelocity.Dot(axis) / speed;
}

// The new orientation must be stored before the last two lines, which use it to derive the local
// velocity and acceleration. The angular velocity is stored as given, so it has to arrive in the
// car's axes already.
void Vehicle::SetRemoteState(const Vector3& newPosition, const Matrix3& newOrientation, const Vector3& velocity,
                             const Vector3& angularVelocity, const Vector3& acceleration, std::int32_t newGear) {
  position = newPosition;
  orientation = newOrientation;
  orientation.ToEuler(angles);
  worldVelocity = velocity;
  localAngularVelocity = angularVelocity;
  worldAcceleration = acceleration;
  gear = newGear;
  orientation.TransformTransposed(worldVelocity, localVelocity);
  orientation.TransformTransposed(worldAcceleration, localAcceleration);
}

void Vehicle::SetWakeFlow(const Vector3& front, const Vector3& rear) {
  wakeFront = front;
  wakeRear = rear;
  wakeMean = (front + rear) * 0.5f;
}

// Rigid-body rule, velocity plus spin cross arm, with everything in the car's axes, so the point
// must be given in them too.
Vector3 Vehicle::PointVelocityLocal(const Vector3& point) const {
  Vector3 turning;
  turning.Cross(localAngularVelocity, point);
  return localVelocity + turning;
}

// Gives the velocity change at the point, along the direction, for a unit impulse there. The
// direction must have length 1 and the inertias must not be zero. For point (0, 0, 2), direction
// (1, 0, 0) and inertia[1] of 1000, the turning part adds 2 * 2 / 1000 = 0.004 to inverseMass.
float Vehicle::InverseMassAlong(const Vector3& point, const Vector3& direction) const {
  const std::array<float, 3>& inertia = body.params.inertia;
  Vector3 arm;
  arm.Cross(point, direction);
  arm = {arm.x / inertia[0], arm.y / inertia[1], arm.z / inertia[2]};
  Vector3 back;
  back.Cross(arm, point);
  return inverseMass + back.Dot(direction);
}

void Vehicle::SetFuelLevel(float level) { fuel = level; }

// The player's model keeps a hold mode until it is told otherwise. Other cars are only stopped at
// the moment of the call, so releasing them needs no work.
void Vehicle::SetPitHold(bool hold) {
  if (ControlKind() == 0) {
    Linked<VehicleParts>().SetPlayerHoldMode(*this, hold ? 2 : 0);
    return;
  }
  if (!hold) return;
  worldVelocity = {};
  localVelocity = {};
}

// Gives the origin that puts the car's reference point on the given point once the car is turned
// to newAngles.
Vector3 Vehicle::PlacementOffset(const Vector3& point, const Vector3& newAngles) const {
  Matrix3 turned;
  Matrix3::FromAngles(newAngles, turned);
  Vector3 reference;
  turned.Transform(ReferenceInBody(), reference);
  return point - reference;
}
