#include "ai/driver/slotcar.h"

#include <algorithm>

#include "ai/driver/frictionlimits.h"
#include "vehicle/slots/slot.h"

Vector3 SlotCar::Position() const { return slot_.vehicle.position; }
Vector3 SlotCar::Velocity() const { return slot_.vehicle.worldVelocity; }
Vector3 SlotCar::Acceleration() const { return slot_.vehicle.worldAcceleration; }
float SlotCar::Yaw() const { return slot_.vehicle.angles.y; }
float SlotCar::Pitch() const { return slot_.vehicle.angles.x; }
std::int32_t SlotCar::ControlKind() const { return slot_.ControlKind(); }
bool SlotCar::Present() const { return slot_.ControlKind() >= 0 && slot_.shown; }
bool SlotCar::IsSafetyCar() const { return slot_.isSafetyCar != 0; }

const Vehicle* SlotCar::Tabled() const {
  const Vehicle& vehicle = slot_.vehicle;
  return vehicle.body.ready && vehicle.body.tables.peakSpecificPower > 0.0f ? &vehicle : nullptr;
}

float SlotCar::AICornerSpeed(float radius, float gripScale) const {
  if (const Vehicle* vehicle = Tabled()) return vehicle->AICurveSpeed(radius, gripScale);
  return FrictionLimits::CornerSpeed(kFriction, radius, gripScale);
}

float SlotCar::AISpeedLookup(float verticalCurvature, const Vector3& gravity, float curvature, float grip) const {
  if (const Vehicle* vehicle = Tabled()) return vehicle->AISpeedLookup(verticalCurvature, gravity, curvature, grip);
  return FrictionLimits::LineSpeed(kFriction, curvature, grip);
}

float SlotCar::AICornerLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                             float grip) const {
  if (const Vehicle* vehicle = Tabled())
    return vehicle->AICornerLimit(speed, verticalCurvature, gravity, curvature, grip);
  return FrictionLimits::AccelerationLeft(kFriction, speed, curvature, grip);
}

void SlotCar::SetControls(float steer, float throttle, float brake) {
  Vehicle& vehicle = slot_.vehicle;
  DriverControls& inputs = vehicle.inputs;
  const float lock = vehicle.body.params.steeringLock;
  inputs.steering = vehicle.body.ready && lock > 0.0f ? std::clamp(steer * kSteerLock / lock, -1.0f, 1.0f) : steer;
  inputs.throttle = throttle;
  inputs.brake = brake;
}
