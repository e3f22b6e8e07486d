#include "ai/driver/slotcar.h"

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

float SlotCar::AICornerSpeed(float radius, float gripScale) const {
  return FrictionLimits::CornerSpeed(kFriction, radius, gripScale);
}

float SlotCar::AISpeedLookup(float, const Vector3&, float curvature, float grip) const {
  return FrictionLimits::LineSpeed(kFriction, curvature, grip);
}

float SlotCar::AICornerLimit(float speed, float, const Vector3&, float curvature, float grip) const {
  return FrictionLimits::AccelerationLeft(kFriction, speed, curvature, grip);
}

void SlotCar::SetControls(float steer, float throttle, float brake) {
  slot_.vehicle.inputs.steering = steer;
  slot_.vehicle.inputs.throttle = throttle;
  slot_.vehicle.inputs.brake = brake;
}
