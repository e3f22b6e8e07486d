// What the adaptive physics step asks of the player's car: wheel bodies
// that follow their carriers, and the undo of a step.
#include "physics/rigidbody.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// Puts a body at the origin, unrotated and at rest, so a detached wheel carries no old pose or
// motion. A null body is skipped, since a wheel may have no spindle.
void Park(RigidBody* body) {
  if (body == nullptr) return;
  body->position = {};
  body->orientation = Matrix3d::Identity();
  body->velocity = {};
  body->UpdateWorldInertia();
  body->SetAngularVelocity({});
}

}  // namespace

void HDVehicle::SyncWheelBodies() {
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    HDWheel& w = wheels[i];
    if (w.wheelBody == nullptr) continue;
    if (w.detached != 0) {
      Park(w.wheelBody);
      Park(w.spindleBody);
      continue;
    }
    const RigidBody* carrier = WheelCarrier(i);
    if (carrier == nullptr) continue;
    RigidBody& body = *w.wheelBody;
    body.orientation = carrier->orientation;
    // The misalignment goes on before the rolling angle, so the wheel turns about its tilted axle
    // instead of wobbling around the carrier's straight one.
    if (w.misaligned != 0) body.orientation.RotateLocal(w.misalignment);
    body.orientation.RotateX(w.rotation);
    body.UpdateWorldInertia();
    // Column 0 of the finished orientation is the axle, so spin is added along the misaligned
    // direction, on top of the carrier's own turning.
    body.SetAngularVelocity(carrier->angularVelocity + body.orientation.Column(0) * w.spin);
  }
}

void HDVehicle::RestoreStepState() {
  engineSpeed = savedEngineSpeed;
  drivelineSpeed = savedDrivelineSpeed;
  for (HDWheel& w : wheels) {
    w.rotation = w.savedRotation;
    w.spin = w.savedSpin;
    w.anchor = w.savedAnchor;
    w.anchorTime = w.savedAnchorTime;
  }
}

void HDVehicle::RevertStep() {
  RestoreStepState();
  model.RevertStep();
  // Each body owns six saved numbers, force then torque, so body 2 starts at index 12. With too
  // few saved, forces and torques stay as they are, though the rest is already reverted.
  if (savedForces.size() < model.bodies.size() * 6) return;
  for (std::size_t b = 0; b < model.bodies.size(); ++b) {
    const double* saved = &savedForces[b * 6];
    model.bodies[b].force = {saved[0], saved[1], saved[2]};
    model.bodies[b].torque = {saved[3], saved[4], saved[5]};
  }
}
