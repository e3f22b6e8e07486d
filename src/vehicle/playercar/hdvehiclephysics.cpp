// One fixed physics step of the player's car: the controls, the adaptive
// predictor-corrector integration of bodies and rotating parts, then the
// read-outs, engine thermals, wheel upkeep and the spindles' realignment.
#include <algorithm>
#include <cmath>

#include "foundation/base/precisionguard.h"
#include "foundation/base/trace.h"
#include "physics/rigidbody.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// The shortest sub-step: 2^-18 s, so one step has at most about 728.
constexpr double kMinSubStep = 3.814697265625e-6;
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

// Turns the fraction returned by CorrectorStep into the length to accept. A result of at least
// remaining means the trial step stands, which can also come from the kMinSubStep floor when very
// little is left. With 1/360 s remaining and a fraction of 0.3, a slow car gets 0.999 * 0.3 / 360,
// about 0.00083 s. Above 2.5 m/s the fraction becomes 0.75 and the car gets half, about 0.00139 s.
double NextSubStep(double fraction, double chassisSpeedSquared, double remaining) {
  if (chassisSpeedSquared > 6.25) fraction *= 2.5;
  // Written as a negated test so that a NaN fraction also accepts the whole step. A NaN length
  // would fail both comparisons in PhysicsStep and its loop would never end.
  if (!(fraction < 1.0)) return remaining;
  const double h = fraction > 0.5 ? remaining * 0.5 : 0.999 * fraction * remaining;
  return std::max(h, kMinSubStep);
}

// The result keeps the sign of the angle: 7.0 gives about 0.717 and -7.0 about -0.717. An angle
// already within one turn comes back unchanged, which lets PhysicsStep detect a wrap with a plain
// comparison.
double WrapWheelAngle(double angle) { return std::fmod(angle, kTwoPi); }

// Records the speeds, wheel values and body forces of the sub-step's start before anything
// advances, then moves the car by h. PhysicsStep passes half the sub-step, so the next
// ComputeForces sees the midpoint.
void HDVehicle::PredictorStep(double h) {
  savedEngineSpeed = engineSpeed;
  savedDrivelineSpeed = drivelineSpeed;
  for (HDWheel& w : wheels) {
    w.savedRotation = w.rotation;
    w.savedSpin = w.spin;
    w.savedAnchor = w.anchor;
    w.savedAnchorTime = w.anchorTime;
  }
  // Six numbers per body, so body 2 uses 12 to 17. The second bound stops the loop if the model
  // holds more bodies than BindModel sized savedForces for.
  for (std::size_t b = 0; b < model.bodies.size() && b * 6 + 5 < savedForces.size(); ++b) {
    const RigidBody& body = model.bodies[b];
    double* saved = &savedForces[b * 6];
    saved[0] = body.force.x;
    saved[1] = body.force.y;
    saved[2] = body.force.z;
    saved[3] = body.torque.x;
    saved[4] = body.torque.y;
    saved[5] = body.torque.z;
  }
  DrivetrainStep(h);
  // A failed solve does not stop the step: the bodies are still integrated, just without new
  // constraint forces.
  if (model.Solve()) model.ApplyConstraintForces();
  model.Integrate(h);
  SyncWheelBodies();
}

// Goes back to the saved start and covers the full h with the forces just computed at the
// midpoint. It therefore has to follow a PredictorStep and a ComputeForces for the same sub-step.
double HDVehicle::CorrectorStep(double h) {
  RestoreStepState();
  DrivetrainStep(h);
  if (model.Solve()) model.ApplyConstraintForces();
  const double fraction = model.Reintegrate(h);
  SyncWheelBodies();
  return fraction;
}

// Each pass tries all the remaining time at once and falls back to a shorter sub-step only when
// the corrector's fraction asks for it.
void HDVehicle::PhysicsStep(double target) {
  if (!loaded || chassis == nullptr) return;
  PrecisionGuard precision;
  SaveStepStart();
  ProcessControls();
  const double dt = step.stepLength;
  double remaining = dt;
  step.subSteps = 0;
  for (;;) {
    const double t0 = time;
    ComputeForces();
    PredictorStep(remaining * 0.5);
    time = t0 + remaining * 0.5;
    ComputeForces();
    const double fraction = CorrectorStep(remaining);
    ++step.subSteps;
    double h = NextSubStep(fraction, chassis->velocity.LengthSquared(), remaining);
    if (h < remaining) {
      time = t0;
      // The retry does not call ComputeForces at t0 again, so it relies on RevertStep to bring
      // back the forces that PredictorStep saved there.
      RevertStep();
      PredictorStep(h * 0.5);
      time = t0 + h * 0.5;
      ComputeForces();
      // The returned fraction is ignored here: a shortened sub-step is accepted as it is, so each
      // pass makes progress and retries at most once.
      CorrectorStep(h);
    }
    if (h >= remaining) break;
    time = t0 + h;
    remaining -= h;
  }
  // Steering read-out and the aligning ring.
  step.steeringForce = 0.0;
  if (steering[0].chassisEnd != nullptr && steering[1].chassisEnd != nullptr)
    step.steeringForce = model.GetSolvedValue(*steering[0].chassisEnd) - model.GetSolvedValue(*steering[1].chassisEnd);
  ++step.aligningCounter;
  // Early averages include zeros: after the first step the average is a quarter of that step's
  // force. The index stays in sequence when the unsigned counter overflows, because 4 divides its
  // range.
  step.aligningRing[step.aligningCounter % 4] = wheels[0].lateralForce + wheels[1].lateralForce;
  step.aligningAverage =
      (step.aligningRing[0] + step.aligningRing[1] + step.aligningRing[2] + step.aligningRing[3]) * 0.25;
  // The last accepted trial leaves time at its midpoint, so the end time has to be set here.
  time = target;
  UpdateEngineThermals();
  UpdateWheelHeat(dt);
  // The wheel bodies were placed by the last corrector; they need placing
  // again only when a wheel angle wraps or a spindle is realigned.
  bool wrapped = false;
  for (HDWheel& w : wheels) {
    const double angle = WrapWheelAngle(w.rotation);
    wrapped = wrapped || angle != w.rotation;
    w.rotation = angle;
  }
  // RealignSpindles must stay on the left so that it runs even when no angle wrapped. When it
  // moves a spindle it places the wheel bodies itself, and the second placement is skipped.
  if (!RealignSpindles(false) && wrapped) SyncWheelBodies();
  // Checked before the distance is summed, since one NaN added there would stay in the total.
  if (!StateIsFinite()) RecoverFromNonFinite();
  step.distance += chassis->velocity.Length() * dt;
  step.topEngineSpeed = std::max(step.topEngineSpeed, engineSpeed);
}

void HDVehicle::UpdateWheelHeat(double dt) {
  ReadOutsideConditions();
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    HDWheel& w = wheels[i];
    w.UpdateThermal(dt, outside);
    w.brake.excessTorque = drive.brakeHeatingTorque[i];
    const RigidBody* carrier = WheelCarrier(i);
    w.UpdateBrake(dt, carrier, outside);
  }
}

bool HDVehicle::RealignSpindles(bool frontOnly) {
  if (chassis == nullptr) return false;
  const Vector3d cx = chassis->orientation.Column(0);
  const Vector3d cy = chassis->orientation.Column(1);
  bool moved = false;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    if (frontOnly && i >= 2) break;
    HDWheel& w = wheels[i];
    RigidBody* spindle = w.spindleBody;
    if (spindle == nullptr || w.detached != 0) continue;
    const Vector3d s = spindle->orientation.Column(0);
    // The first test allows up to 60 degrees between the lateral axes, the second about 44 degrees
    // of tilt out of the chassis plane. A spindle steered by 30 degrees scores 0.87 and stays; one
    // turned by 70 scores 0.34 and is put back.
    if (!frontOnly && Dot(s, cx) >= 0.5 && std::fabs(Dot(s, cy)) <= 0.7) continue;
    spindle->position = chassis->position + chassis->orientation.Transform(w.nominalSpindlePoint);
    spindle->orientation = chassis->orientation;
    spindle->orientation.RotateLocal(w.nominalSpindleRotation);
    // The world inertia depends on the orientation, so it is rebuilt before the angular velocity
    // is set.
    spindle->UpdateWorldInertia();
    spindle->SetAngularVelocity(chassis->angularVelocity);
    moved = true;
  }
  // With frontOnly the caller may have changed the spins: always placed.
  const bool placed = moved || frontOnly;
  if (placed) SyncWheelBodies();
  return placed;
}

void HDVehicle::SaveStepStart() {
  std::vector<BodyStart>& start = step.start;
  start.resize(model.bodies.size());
  for (std::size_t b = 0; b < start.size(); ++b) {
    const RigidBody& body = model.bodies[b];
    start[b] = {body.position, body.orientation, body.velocity, body.angularMomentum};
  }
  step.startEngineSpeed = engineSpeed;
  step.startDrivelineSpeed = drivelineSpeed;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    step.startSpin[i] = wheels[i].spin;
    step.startRotation[i] = wheels[i].rotation;
  }
}

bool HDVehicle::StateIsFinite() const {
  for (const RigidBody& body : model.bodies) {
    if (!IsFinite(body.position) || !IsFinite(body.velocity) || !IsFinite(body.angularVelocity)) return false;
    for (int r = 0; r < 3; ++r)
      if (!IsFinite(body.orientation.Row(r))) return false;
  }
  for (const HDWheel& w : wheels)
    if (!std::isfinite(w.spin) || !std::isfinite(w.rotation)) return false;
  return std::isfinite(engineSpeed) && std::isfinite(drivelineSpeed) && std::isfinite(engine.fuel);
}

void HDVehicle::RecoverFromNonFinite() {
  if (!step.nonFiniteTraced) TRACE(1, "Player car: a physics step gave a non-finite state; the step is undone and the car stopped");
  step.nonFiniteTraced = true;
  for (std::size_t b = 0; b < step.start.size() && b < model.bodies.size(); ++b) {
    RigidBody& body = model.bodies[b];
    body.position = step.start[b].position;
    body.orientation = step.start[b].orientation;
    body.velocity = step.start[b].velocity;
    body.angularMomentum = step.start[b].angularMomentum;
    body.force = body.torque = {};
    body.UpdateWorldInertia();
  }
  // The speeds are made finite before StopMotion runs and are zeroed after it.
  engineSpeed = std::isfinite(step.startEngineSpeed) ? step.startEngineSpeed : 0.0;
  drivelineSpeed = std::isfinite(step.startDrivelineSpeed) ? step.startDrivelineSpeed : 0.0;
  if (!std::isfinite(engine.fuel)) engine.fuel = 0.0;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    wheels[i].rotation = std::isfinite(step.startRotation[i]) ? step.startRotation[i] : 0.0;
    wheels[i].ClearAnchor();
  }
  // These torques are kept when a later system is singular, so a NaN left here could come back in
  // the next step.
  drive.solved = {};
  drive.lastDriveTorque = 0.0;
  StopMotion();
  engineSpeed = drivelineSpeed = 0.0;
  SyncWheelBodies();
}
