/*
 * Turns a spring's length and speed into the suspension force, and moves the axle part of a wheel
 * body's torque out to the caller.
 */
#include "vehicle/playercar/hdwheel.h"

#include "physics/rigidbody.h"

void HDWheel::UpdateSpring(double length, double speed) {
  // Compression counts as positive: rest length 0.30 and length 0.25 give 0.05.
  springDeflection = springRestLength - length;
  springSpeed = -speed;
  springForce = suspension.Force(springDeflection, springSpeed);
}

double HDWheel::TakeAxleTorque() {
  if (wheelBody == nullptr) return 0.0;
  const Vector3d axle = wheelBody->orientation.Column(0);
  const double t = Dot(wheelBody->torque, axle);
  wheelBody->torque -= axle * t;
  return t;
}
