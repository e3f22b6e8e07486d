// The body model's tick and its first three pass steps: gearbox, air and
// gravity, engine and driveline; the torque table.
#include <algorithm>
#include <cmath>

#include "foundation/base/trace.h"
#include "vehicle/car/vehicle.h"

namespace {

// Advances the car by one tick as a run of short passes. Each pass rebuilds the force and torque
// sums from nothing, works out throttle, engine torque, drive and brakes, then goes on to the
// wheel forces and the integration. The steps share fields in body, such as the throttle, which a
// shift or an empty tank overrides, and the intake air speed, which the engine torque reads.
// PrepareBodyModel must succeed first, or the tick does nothing.
constexpr float kGravity = 9.81f;
constexpr float kStarterSpeed = 5.0f;  // m/s: below it a stopped engine holds the brake

bool Positive(float value) { return std::isfinite(value) && value > 0.0f; }

// The ratio of a gear (-1 reverse, 0 neutral, 1..7); 0 for a gear the box lacks.
float GearRatio(const BodyParameters& p, std::int32_t gear) {
  if (gear < 0) return p.gearRatios[0];
  // Slot 0 of the table holds reverse, so neutral needs its own zero here.
  if (gear == 0 || gear > p.forwardGears || gear >= BodyParameters::kMaxGears) return 0.0f;
  return p.gearRatios[static_cast<std::size_t>(gear)];
}

}  // namespace

// Checks mass and inertia before anything divides by them; on failure ready stays false and
// UpdateBodyModel returns at once.
bool Vehicle::PrepareBodyModel() {
  BodyParameters& p = body.params;
  body.ready = false;
  if (!Positive(mass)) {
    TRACE(1, "Vehicle: mass %g is not positive, the car is not run", static_cast<double>(mass));
    return false;
  }
  for (float value : p.inertia) {
    if (!Positive(value)) {
      TRACE(1, "Vehicle: inertia %g is not positive, the car is not run", static_cast<double>(value));
      return false;
    }
  }
  p.forwardGears = std::clamp(p.forwardGears, 0, BodyParameters::kMaxGears - 1);
  inverseMass = 1.0f / mass;
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    const BodyWheelParameters& wp = p.wheels[w];
    BodyWheelState& state = body.wheels[w];
    state = BodyWheelState{};
    state.effectiveInertia = Positive(wp.baseInertia) ? wp.baseInertia : 1.0f;
    state.inverseInertia = 1.0f / state.effectiveInertia;
    wheels[w].unloadedRadius = wp.unloadedRadius;
    wheels[w].radius = wp.unloadedRadius;
    wheels[w].compressionShare = wp.compressionShare;
  }
  body.clutch = 1.0f;
  body.shiftTimer = 0.0f;
  body.ready = true;
  return true;
}

// The shares of a layout add up to 1 (four of 0.25 or two of 0.5), which makes MeanDrivenSpin a
// true mean over the driven wheels.
float Vehicle::DrivenShare(std::size_t w) const {
  switch (body.params.driveLayout) {
    case 1:
      return 0.25f;
    case 2:
      return w < 2 ? 0.5f : 0.0f;
    default:
      return w >= 2 ? 0.5f : 0.0f;
  }
}

float Vehicle::MeanDrivenSpin() const {
  float sum = 0.0f;
  for (std::size_t w = 0; w < wheels.size(); ++w) sum += DrivenShare(w) * wheels[w].spin;
  return sum;
}

void Vehicle::RequestGear(std::int32_t requested) {
  // Compares with the gear being shifted to, so repeating a request mid-shift does not restart the
  // timer.
  const std::int32_t target = body.shiftTimer > 0.0f ? body.shiftTarget : gear;
  if (requested == target) return;
  const float time = requested > gear ? body.params.upshiftTime : body.params.downshiftTime;
  if (!(time > 0.0f)) {
    gear = requested;
    body.shiftTimer = 0.0f;
    return;
  }
  body.shiftTarget = requested;
  pendingGear = requested;
  body.shiftTimer = time;
  body.shiftTime = time;
}

void Vehicle::UpdateBodyModel() {
  if (!body.ready) return;
  const BodyParameters& p = body.params;
  for (std::size_t w = 0; w < 2; ++w) {
    const float angle = inputs.steering * p.steeringLock + p.wheels[w].toe;
    wheels[w].steerCos = std::cos(angle);
    wheels[w].steerSin = std::sin(angle);
  }
  for (std::size_t w = 2; w < 4; ++w) {
    wheels[w].steerCos = std::cos(p.wheels[w].toe);
    wheels[w].steerSin = std::sin(p.wheels[w].toe);
  }

  // The torque is what stands since the last tick, for UpdateGearbox clears it only when a pass
  // begins. The limits below are squares: 0.0005 for speed, 0.0002 for spin, 0.005 for
  // acceleration, 0.002 for this turning.
  Vector3 turning{torque.x * p.torqueStab[0] / p.inertia[0], torque.y * p.torqueStab[1] / p.inertia[1],
                  torque.z * p.torqueStab[2] / p.inertia[2]};
  // A running starter keeps the car ticking, or a car at rest could never start.
  if (engineSpeed == 0.0f && !(starterTimer > 0.0f) && inputs.brake == 1.0f && !moved &&
      localVelocity.LengthSquared() < 2.5e-7f &&
      localAngularVelocity.LengthSquared() < 4e-8f && localAcceleration.LengthSquared() < 0.000025f &&
      turning.LengthSquared() < 4e-6f)
    return;

  moved = false;
  std::int32_t count = passes;
  float dt = passStep;
  if (localAngularVelocity.LengthSquared() > rotationThresholdSquared) {
    count = passes + 1;
    dt = passStepPlusOne;
  }
  passStepInUse = dt;
  for (BodyWheelState& wheel : body.wheels) wheel.step = dt;

  const float limiterRange = p.limiterTop - p.limiterBottom;
  for (std::int32_t pass = 0; pass < count; ++pass) {
    body.throttle = inputs.throttle;
    // The cap falls in a line from 1 to 0 across the limiter range: from 1000 to 1100, a speed of
    // 1075 allows 0.25. An empty range means no limiter.
    if (engineSpeed > p.limiterBottom && limiterRange > 0.0f)
      body.throttle = std::min(body.throttle, std::max((p.limiterTop - engineSpeed) / limiterRange, 0.0f));
    // Must come first, since it clears force and torque for the pass. The air step precedes the
    // driveline because the engine torque needs intakeAirSpeed.
    UpdateGearbox(dt);
    ApplyAeroAndGravity();
    UpdateDriveline(dt);
    UpdateWheelForces(dt);
    IntegrateBody(dt);
  }
  orientation.ToEuler(angles);

  for (std::size_t w = 0; w < wheels.size(); ++w) {
    BodyWheelState& state = body.wheels[w];
    const BodyWheelParameters& wp = p.wheels[w];
    state.inverseStep = 1.0f / dt;
    Wheel& wheel = wheels[w];
    // Closes a quarter of the gap to the target radius once per tick, whatever the pass count: 4
    // mm off becomes 3 mm.
    wheel.radius +=
        (std::fabs(wheel.spin) * wp.radiusGrowth + wp.unloadedRadius - state.load * wp.compliance - wheel.radius) *
        0.25f;
  }
}

void Vehicle::UpdateGearbox(float dt) {
  force = {};
  torque = {};
  const BodyParameters& p = body.params;
  if (body.shiftTimer > 0.0f) {
    body.shiftTimer -= dt;
    if (body.shiftTimer <= 0.0f) {
      body.shiftTimer = 0.0f;
      gear = body.shiftTarget;
    } else {
      const float target = body.shiftTarget == 1 && body.launch
                               ? p.launchSpeed
                               : -(MeanDrivenSpin() * GearRatio(p, body.shiftTarget));
      // Replaces the driver's throttle during a shift to bring the engine to the target speed: 1
      // at 50 or more below it, 0.5 at it, 0 at 50 above.
      body.throttle = std::clamp((target - engineSpeed + 50.0f) * 0.01f, 0.0f, 1.0f);
    }
  }
  if (gear != appliedGear) {
    appliedGear = gear;
    gearRatioInUse = GearRatio(p, gear);
    // Inertia seen through gearing grows with the ratio squared: ratio 10 and inertia 0.1 give 10,
    // or 5 for each of two driven wheels. Neutral adds nothing.
    const float drivetrain = gearRatioInUse * gearRatioInUse * p.drivetrainInertia;
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      BodyWheelState& state = body.wheels[w];
      state.effectiveInertia = std::max(p.wheels[w].baseInertia + drivetrain * DrivenShare(w), 1e-6f);
      state.inverseInertia = 1.0f / state.effectiveInertia;
    }
  }
}

void Vehicle::ApplyAeroAndGravity() {
  const BodyParameters& p = body.params;
  const Vector3 up{orientation.m[1][0], orientation.m[1][1], orientation.m[1][2]};
  force += up * (mass * -kGravity);
  Vector3 wind;
  orientation.TransformTransposed(body.wind, wind);
  const Vector3 air = localVelocity - wind;
  body.intakeAirSpeed = p.intakeWindFactor * wind.z - localVelocity.z;
  const float sideDrag = p.sideDrag * air.x * air.x;
  force.x += localVelocity.x >= 0.0f ? -sideDrag : sideDrag;
  const float upDrag = p.verticalDrag * air.y * air.y;
  force.y += localVelocity.y >= 0.0f ? -upDrag : upDrag;
  const float air2 = air.z * air.z;
  // Forward is negative z. Standing or reversing takes plain drag without lift, and returning here
  // also keeps the division at the end from meeting a zero speed.
  if (localVelocity.z >= 0.0f) {
    force.z -= p.dragCoefficient * air2;
    body.downforceShare = p.downforce;
    return;
  }
  const float hF = body.frontHeight;
  const float hR = body.rearHeight;
  const float drag = (p.dragBase + p.dragPerHeight * (hF + hR) * 0.5f + p.dragPerHeightDiff * std::fabs(hF - hR)) * air2;
  force.z += drag;
  const float lift = p.downforce * air2;
  force.y -= lift;
  torque.x += lift * p.downforceArm + drag * p.dragArm;
  // A headwind cannot raise the share above full, but a tailwind lowers it: at speed 50 with 25 of
  // air speed it is a quarter of downforce.
  body.downforceShare = std::min(air2 / (localVelocity.z * localVelocity.z), 1.0f) * p.downforce;
}

void Vehicle::UpdateDriveline(float dt) {
  const BodyParameters& p = body.params;
  // Written to inputs rather than a local, so the rest test in UpdateBodyModel can find the brake
  // at exactly 1.
  if (engineSpeed == 0.0f && Speed() < kStarterSpeed) inputs.brake = 1.0f;
  if (body.params.starterTime > 0.0f && starterTimer > 0.0f) {
    starterTimer -= dt;
    if (starterTimer <= 0.0f && engineSpeed < p.idleSpeed) {
      starterTimer = 0.0f;
      engineSpeed = p.idleSpeed;
    }
  }
  const float brake = std::clamp(inputs.brake, 0.0f, 1.0f);
  for (std::size_t w = 0; w < wheels.size(); ++w)
    body.wheels[w].brakeTorque = w < 2 ? brake * p.frontBrake + p.frontBrakeBase : brake * p.rearBrake + p.rearBrakeBase;
  if (!(fuel > 0.0f)) body.throttle = 0.0f;

  const float clutch = body.launch && appliedGear == 1 ? body.clutch : 1.0f;
  body.engineTorque = EngineTorque(engineSpeed, body.throttle, body.intakeAirSpeed) * clutch;
  const float te = body.engineTorque;
  const float ratio = gearRatioInUse;
  for (BodyWheelState& state : body.wheels) state.driveTorque = 0.0f;

  if (appliedGear != 0 && engineSpeed > 0.0f) {
    const float we = -(MeanDrivenSpin() * ratio);
    float d = -(te * ratio);
    // Torque that contradicts the speed difference is dropped: an engine turning faster than the
    // wheels imply cannot brake them, nor a slower one drive them.
    if ((engineSpeed > we && te < 0.0f) || (engineSpeed < we && te > 0.0f)) d = 0.0f;
    if (p.driveLayout == 1) {
      body.wheels[0].driveTorque = body.wheels[1].driveTorque = d * p.frontShare;
      body.wheels[2].driveTorque = body.wheels[3].driveTorque = d * p.rearShare;
    } else {
      const std::size_t left = p.driveLayout == 2 ? 0 : 2;
      // Reverse is entry 0 and first gear entry 2, so the differential tables need kMaxGears + 1
      // entries.
      const std::size_t index = static_cast<std::size_t>(std::clamp(appliedGear + 1, 0, BodyParameters::kMaxGears));
      const float cap = p.diffTorqueCap[index];
      // Pulls the two spins together: a difference of 2, inertia 0.5 and dt 0.01 ask for 100, and
      // a cap of 80 splits a d of 400 into 120 and 280. The cap must not be negative, as
      // std::clamp needs ordered bounds.
      const float transfer =
          std::clamp((wheels[left].spin - wheels[left + 1].spin) * p.diffInertia[index] / dt, -cap, cap);
      body.wheels[left].driveTorque = d * 0.5f - transfer;
      body.wheels[left + 1].driveTorque = d * 0.5f + transfer;
    }
    return;
  }

  // Neutral or a stopped engine: while a downshift is half done, the engine
  // may brake the driven wheels.
  const float pendingRatio = GearRatio(p, body.shiftTarget);
  // Braking waits until half the shift time or less remains and the engine outruns the wheels in
  // the new gear; the zero ratio test guards the division below.
  if (!p.downshiftBraking || body.shiftTarget <= 1 || !(body.shiftTimer > 0.0f) ||
      body.shiftTimer > 0.5f * body.shiftTime || !(engineSpeed > -(pendingRatio * MeanDrivenSpin())) ||
      pendingRatio == 0.0f)
    return;
  float smallest = 1e30f;
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    if (DrivenShare(w) == 0.0f) continue;
    const BodyWheelState& state = body.wheels[w];
    const float grip = state.load * state.tyreGrip;
    // The grip that the side force leaves, as a torque: grip 5000 and side force 3000 leave 4000,
    // which at radius 0.3 is 1200. The weakest driven wheel sets the limit.
    smallest = std::min(smallest, std::sqrt(std::max(grip * grip - state.latForce * state.latForce, 0.0f)) *
                                      wheels[w].radius);
  }
  const float count = p.driveLayout == 1 ? 4.0f : 2.0f;
  float b = smallest * count / pendingRatio;
  b = std::min(b, 1.8f * EngineTorque(engineSpeed, 1.0f, body.intakeAirSpeed));
  body.engineTorque = -b;
  for (std::size_t w = 0; w < wheels.size(); ++w)
    if (DrivenShare(w) > 0.0f) body.wheels[w].driveTorque = -pendingRatio * b / count;
}

void Vehicle::QueueSpark(std::uint32_t index, std::uint8_t kind, std::uint8_t strength, const Vector3& point) {
  // An index past the end wraps round and overwrites the record there, even one still pending.
  SparkRecord& record = body.sparks[index % BodyModel::kSparkRecords];
  record.kind = kind;
  record.strength = strength;
  record.point = point;
  record.pending = true;
}
