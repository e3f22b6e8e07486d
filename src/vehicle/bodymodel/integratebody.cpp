// The body model's last pass step: the body, the wheels' spin and the engine
// speed move on by one pass.
#include <algorithm>
#include <cmath>

#include "vehicle/car/vehicle.h"

namespace {

constexpr float kWrapLimit = 50.265484f;  // 16 pi
constexpr float kTurn = 6.2831854820251465f;

}  // namespace

// The turn uses the angular velocity from before this pass's torque, and the local velocity is
// taken last because it needs both the new world velocity and the new orientation.
void Vehicle::IntegrateBody(float dt) {
  const BodyParameters& p = body.params;
  localAcceleration = force * inverseMass;
  orientation.Transform(localAcceleration, worldAcceleration);
  // The position moves with the velocity of the pass's start, so this line has to stay ahead of
  // the velocity update.
  position += worldVelocity * dt;
  worldVelocity += worldAcceleration * dt;
  // The Euler angles follow the turned orientation once the last pass is
  // done (UpdateBodyModel): nothing reads them between passes.
  orientation.RotateLocal(localAngularVelocity * dt);
  localAngularVelocity.x += dt * torque.x * p.torqueStab[0] / p.inertia[0];
  localAngularVelocity.y += dt * torque.y * p.torqueStab[1] / p.inertia[1];
  localAngularVelocity.z += dt * torque.z * p.torqueStab[2] / p.inertia[2];
  orientation.TransformTransposed(worldVelocity, localVelocity);
  for (std::size_t w = 0; w < wheels.size(); ++w) IntegrateWheelSpin(w, dt);
  UpdateEngineSpeed(dt);
}

void Vehicle::IntegrateWheelSpin(std::size_t w, float dt) {
  BodyWheelState& state = body.wheels[w];
  Wheel& wheel = wheels[w];
  wheel.centreHeight = wheel.mount.y + state.compression;
  const float drive = state.driveTorque;
  const float brake = std::max(state.brakeTorque, 0.0f);
  const float inverse = state.inverseInertia;
  if (wheel.spin == 0.0f) {
    // The brake holds a still wheel until the drive overcomes it.
    if (std::fabs(drive) > brake) wheel.spin = (drive - std::copysign(brake, drive)) * inverse * dt;
  } else {
    const float net = drive - std::copysign(brake, wheel.spin);
    const float next = wheel.spin + net * inverse * dt;
    // The brake stops the wheel within the pass. Without this case it would push the spin through
    // zero and drive the wheel backwards. Spin 1, no drive, brake 100, inverse inertia 1 and dt
    // 0.02 give next = -1, so the wheel stops after 0.01 s. Only a drive stronger than the brake
    // turns it again in the time left.
    if (next * wheel.spin <= 0.0f && net * wheel.spin < 0.0f && brake > 0.0f) {
      const float stopTime = -wheel.spin / (net * inverse);
      // The spin falls evenly to zero, so the angle turned is the mean speed, half the spin, times
      // the stopping time.
      wheel.rotation += wheel.spin * stopTime * 0.5f;
      wheel.spin = 0.0f;
      if (std::fabs(drive) > brake)
        wheel.spin = (drive - std::copysign(brake, drive)) * inverse * std::max(dt - stopTime, 0.0f);
    } else {
      wheel.rotation += wheel.spin * dt;
      wheel.spin = next;
    }
  }
  // Whole turns are dropped, so the wheel's attitude stays the same: 51 becomes about 0.73.
  if (std::fabs(wheel.rotation) > kWrapLimit) wheel.rotation = std::fmod(wheel.rotation, kTurn);
}

void Vehicle::UpdateEngineSpeed(float dt) {
  const BodyParameters& p = body.params;
  const float inverse = p.drivetrainInertia > 0.0f ? 1.0f / p.drivetrainInertia : 0.0f;
  body.wheelDrivenSpeed = -(MeanDrivenSpin() * gearRatioInUse);
  const float we = body.wheelDrivenSpeed;
  // Without fuel the engine torque moves the speed no lower than zero, and a stopped engine stays
  // stopped. The return also keeps the idle floor below from restarting it.
  if (!(fuel > 0.0f) || !(engineSpeed > 0.0f)) {
    if (engineSpeed > 0.0f) engineSpeed = std::max(engineSpeed + body.engineTorque * inverse * dt, 0.0f);
    return;
  }
  if (appliedGear == 0) {
    engineSpeed += body.engineTorque * inverse * dt;
  } else if (appliedGear == 1 && body.launch) {
    body.clutch = std::min(body.clutch + dt * p.clutchRate, 1.0f);
    // Idle 400, launch speed 900 and half throttle give a target of 650.
    const float target = p.idleSpeed + (p.launchSpeed - p.idleSpeed) * body.throttle;
    if (engineSpeed < target) {
      const float zero = EngineTorque(engineSpeed, 0.0f, body.intakeAirSpeed);
      engineSpeed =
          std::max(target, engineSpeed + zero * std::max(1.0f - body.throttle, body.clutch) * inverse * dt);
    }
    engineSpeed = std::min(engineSpeed, p.launchCap);
    // The launch ends once the wheels have caught up with the engine; from then on the gear ties
    // the two speeds together.
    if (!(engineSpeed > we)) {
      body.launch = false;
      body.clutch = 1.0f;
      engineSpeed = we;
    }
  } else {
    engineSpeed = we;
  }
  engineSpeed = std::min(std::max(engineSpeed, p.idleSpeed), p.limiterTop + p.boostStep * p.boostLevel);
}
