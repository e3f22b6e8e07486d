// The rotating parts of the player's car over one sub-step: wheel spins,
// driveline and engine, with brakes, clutch and gearbox as stick-slip
// elements, integrated segment by segment between the moments an element
// locks or engages.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "foundation/base/trace.h"
#include "foundation/math/linearsolver.h"
#include "physics/rigidbody.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::max();
constexpr int kUnknowns = 6;
constexpr int kGearbox = 4;
constexpr int kClutch = 5;
// A step ends after this many segments even when elements keep changing
// state; the rest of the step then runs as one segment.
constexpr int kMaxSegments = 32;

double Sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// The positive time at which a speed x moving at rate a meets y moving at
// rate b; kNever when they do not meet ahead.
double MeetingTime(double x, double a, double y, double b) {
  // A speed of 10 falling at 20 per second meets a fixed 0 after (0 - 10) / -20 = 0.5 s. A time of
  // exactly 0 does not count as ahead, so an element just released from rest is not caught again
  // at once.
  const double rate = a - b;
  if (rate == 0.0) return kNever;
  const double t = (y - x) / rate;
  return t > 0.0 && std::isfinite(t) ? t : kNever;
}

// A differential's locking torque for the speed difference dw and input T.
double LockingTorque(double dw, double input, double pump, double power, double coast, double preload) {
  if (dw == 0.0) return 0.0;
  // The preload and input parts act at full size for even a tiny difference, so callers pass the
  // result through LimitOvershoot to keep it from flipping the sign.
  return pump * dw + Sign(dw) * (preload + std::fabs(input) * (input > 0.0 ? power : coast));
}

// T limited so that it does not reverse the difference dw over half a step:
// span is h/2 times the inverse inertias the torque acts through.
double LimitOvershoot(double torque, double dw, double span) {
  // With torque 10, dw 1 and span 0.2 the difference would end at -1. The torque is cut to 10 * 1
  // / 2 = 5, which brings it to exactly 0.
  const double after = dw - span * torque;
  if (after * dw < 0.0) return torque * dw / (dw - after);
  return torque;
}

void AddAlong(RigidBody* body, const Vector3d& axis, double amount) {
  if (body != nullptr) body->torque += axis * amount;
}

}  // namespace

bool HDVehicle::IsDriven(int wheel) const {
  switch (drive.layout) {
    case 1:
      return true;
    case 2:
      return wheel < 2;
    default:
      return wheel >= 2;
  }
}

// Reverse is stored at index 0. Neutral and gears out of range give 0, so callers must test for 0
// before dividing.
double HDVehicle::GearRatio(std::int32_t gear) const {
  if (gear == -1) return drive.ratios[0];
  if (gear <= 0 || gear >= DrivetrainValues::kMaxGears) return 0.0;
  return drive.ratios[static_cast<std::size_t>(gear)];
}

// Times the gear ratio and the sum of the driven spins, this gives the driveline speed; the minus
// turns the wheels' sign into the engine's.
double HDVehicle::DriveRadiusFactor() const { return drive.layout == 1 ? -0.25 : -0.5; }

// Changes the road torques in place, moving torque between wheels without changing their sum. The
// spins are predicted half a step ahead, and the input is the drive torque left by the previous
// solve, because this step's is not known yet.
void HDVehicle::ApplyDifferentials(double h, std::array<double, 4>& road) const {
  std::array<double, 4> predicted{};
  for (std::size_t k = 0; k < 4; ++k) predicted[k] = wheels[k].spin + h * 0.5 * wheels[k].inverseSpinInertia * road[k];
  const auto inv = [&](std::size_t k) { return wheels[k].inverseSpinInertia; };
  // One axle's differential between wheels l and r with input torque and
  // the four-wheel drive's factors of index.
  const bool four = drive.layout == 1;
  // Each side takes t with opposite sign. The index picks the four-wheel-drive factors: 0 for the
  // centre, 1 for the front axle, 2 for the rear; with two driven wheels the factors are 1.
  const auto axle = [&](std::size_t l, std::size_t r, double input, int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    const double pump = drive.pump * (four ? drive.pump4wd[i] : 1.0);
    const double power = drive.power * (four ? drive.power4wd[i] : 1.0);
    const double coast = drive.coast * (four ? drive.coast4wd[i] : 1.0);
    const double preload = drive.preload * (four ? drive.preload4wd[i] : 1.0);
    const double dw = predicted[l] - predicted[r];
    double t = 0.5 * LockingTorque(dw, input, pump, power, coast, preload);
    t = LimitOvershoot(t, dw, h * 0.5 * (inv(l) + inv(r)));
    road[l] -= t;
    road[r] += t;
  };
  if (drive.layout != 1) {
    const std::size_t first = drive.layout == 2 ? 0 : 2;
    axle(first, first + 1, -2.0 * drive.lastDriveTorque, 1);
    return;
  }
  // lastDriveTorque is per wheel and has the wheels' sign, so -4 gives the total for four wheels,
  // positive under power.
  const double input = -4.0 * drive.lastDriveTorque;
  // With rearSplit 0.6 and input 100, split is 5: the front wheels get +5 each and the rear -5
  // each. As drive has the negative sign here, that moves drive from front to rear.
  const double split = (drive.rearSplit - 0.5) * input * 0.5;
  road[0] += split;
  road[1] += split;
  road[2] -= split;
  road[3] -= split;
  const double dw = 0.5 * (predicted[0] + predicted[1]) - 0.5 * (predicted[2] + predicted[3]);
  double centre = LockingTorque(dw, input, drive.pump * drive.pump4wd[0], drive.power * drive.power4wd[0],
                                drive.coast * drive.coast4wd[0], drive.preload * drive.preload4wd[0]);
  // The handbrake opens the centre differential. With release 0.5 it keeps full torque up to a
  // handbrake of 0.25, half at 0.375 and none from 0.5 on. A release of 2 or more turns this off.
  const double release = drive.handbrakeRelease;
  if (controls.handbrake != 0.0 && release < 2.0)
    centre *= std::clamp((release - controls.handbrake) / (release * 0.5), 0.0, 1.0);
  // A quarter of the torque acts on each wheel and each axle counts by the mean of its two wheels,
  // hence 0.25 * 0.5 = 0.125 on the summed inverse inertias.
  centre = LimitOvershoot(centre, dw, h * 0.5 * 0.125 * (inv(0) + inv(1) + inv(2) + inv(3)));
  for (std::size_t k = 0; k < 4; ++k) road[k] += (k < 2 ? -0.25 : 0.25) * centre;
  axle(0, 1, (1.0 - drive.rearSplit) * input, 1);
  axle(2, 3, drive.rearSplit * input, 2);
}

// Solves for six torques: x[0..3] are the brakes, x[kGearbox] the gearbox and x[kClutch] the
// clutch. A state of 0 means the element holds, while 1 or -1 means it slides with a known torque
// of that sign. Each segment solves, releases what cannot hold, and advances to the next moment a
// sliding element matches speed. Torques are added to the bodies, so the call must come before
// they are integrated.
void HDVehicle::DrivetrainStep(double h) {
  if (!(h > 0.0)) return;
  // 1. Road torques.
  std::array<double, 4> road{};
  for (std::size_t k = 0; k < 4; ++k) road[k] = wheels[k].TakeAxleTorque();
  // 2. Driveline friction.
  const std::int32_t gear = engine.gear;
  const double friction = drive.clutchFriction * (gear == 0 ? 0.35 : 1.0);
  const double d0 = drivelineSpeed;
  // Between -2 and 2 the friction fades linearly through zero, so it cannot chatter around
  // standstill: at speed 1 it is half the full value.
  const double frictionTorque = d0 > 2.0 ? -friction : (d0 < -2.0 ? friction : -friction * d0 / 2.0);
  // 3. Engine torque.
  const double e = engineSpeed;
  const double top = engine.torque.TopSpeed();
  const double es = std::min(e, top);
  const double ram = engine.ramPressure;
  EngineTorqueCurve& curve = engine.torque;
  double engineTorque = 0.0;
  if (es > 2.0) {
    engineTorque = curve.Evaluate(es, controls.throttle, ram);
  } else if (e < -2.0) {
    engineTorque = -curve.Evaluate(-es, 0.0, ram);
  } else {
    // Near standstill the closed-throttle torque is scaled by es / 2 and the gain from the
    // throttle added on top. At es = 2 the sum equals Evaluate(es, throttle), so it joins the
    // branch above without a jump.
    engineTorque = curve.Evaluate(std::fabs(es), 0.0, ram) * es / 2.0;
    if (es >= 0.0) engineTorque += curve.Evaluate(es, controls.throttle, ram) - curve.Evaluate(es, 0.0, ram);
  }
  // 4. The engine's reaction on the chassis.
  const Vector3d chassisZ = chassis != nullptr ? chassis->orientation.Column(2) : Vector3d{};
  if (chassis != nullptr) chassis->torque += chassisZ * (engineTorque + frictionTorque);
  // 5. Element states at the start.
  const double ratio = GearRatio(gear);
  const double q = ratio * DriveRadiusFactor();
  std::array<int, 4> wheelState{};
  // A brake opposes the spin, hence the flipped sign. Exact comparison with 0 works because a
  // locking wheel is set to exactly 0 when the segment advances.
  for (std::size_t k = 0; k < 4; ++k) wheelState[k] = wheels[k].spin == 0.0 ? 0 : (wheels[k].spin > 0.0 ? -1 : 1);
  int clutchState = engineSpeed == drivelineSpeed ? 0 : (engineSpeed < drivelineSpeed ? 1 : -1);
  const auto drivenSum = [&](const std::array<double, 4>& v) {
    double sum = 0.0;
    for (int k = 0; k < 4; ++k)
      if (IsDriven(k)) sum += v[static_cast<std::size_t>(k)];
    return sum;
  };
  const auto spins = [&] {
    std::array<double, 4> s{};
    for (std::size_t k = 0; k < 4; ++k) s[k] = wheels[k].spin;
    return s;
  };
  int gearboxState = 0;  // engaged
  const bool neutral = gear == 0 || ratio == 0.0;
  if (!neutral) {
    const double wheelSide = q * drivenSum(spins());
    // The wheel side is a recomputed sum, so a small tolerance decides engagement. State 1 means
    // the driveline is the faster side, and a positive gearbox torque slows it.
    gearboxState = std::fabs(wheelSide - drivelineSpeed) <= 1e-9 ? 0 : (wheelSide <= drivelineSpeed ? 1 : -1);
  }
  // 6. Differential pre-torques.
  ApplyDifferentials(h, road);

  const double id = drive.inverseDrivelineInertia;
  const double ie = drive.inverseEngineInertia;
  // Either clutch input opens the clutch and together they multiply: 0.5 and 0.5 leave a quarter
  // of the torque.
  const double clutchCapacity = drive.clutchTorque * (1.0 - controls.clutch) * (1.0 - controls.gearChangeClutch);
  std::array<double, 4> inv{};
  for (std::size_t k = 0; k < 4; ++k) inv[k] = wheels[k].inverseSpinInertia;

  RigidBody* housing = drive.layout == 0 && rearAxle != nullptr ? rearAxle : chassis;
  const Vector3d housingZ = housing != nullptr ? housing->orientation.Column(2) : Vector3d{};
  drive.segments = 0;
  double remaining = h;
  while (remaining > 0.0) {
    ++drive.segments;
    // Starts from the last solution, so the torques stay usable if the first solve fails.
    std::array<double, kUnknowns> x = drive.solved;
    // 7.1 - 7.3: solve, release the elements that cannot hold, solve again.
    for (int round = 0; round < 8; ++round) {
      std::array<std::array<double, kUnknowns + 1>, kUnknowns> m{};
      for (std::size_t k = 0; k < 4; ++k) {
        auto& row = m[k];
        if (wheelState[k] != 0) {
          row[k] = 1.0;
          row[kUnknowns] = wheelState[k] * controls.brakeCapacity[k];
        } else if (IsDriven(static_cast<int>(k)) && !neutral) {
          // A held driven wheel must not accelerate, so brake, road and gearbox torque sum to
          // zero.
          row[k] = 1.0;
          row[kGearbox] = q;
          row[kUnknowns] = -road[k];
        } else {
          row[k] = 1.0;
          row[kUnknowns] = -road[k];
        }
      }
      auto& g = m[kGearbox];
      if (neutral) {
        g[kGearbox] = 1.0;
      } else if (gearboxState != 0) {
        g[kGearbox] = 1.0;
        g[kUnknowns] = gearboxState * drive.baulkTorque;
      } else {
        double sumInv = 0.0;
        double sumRoad = 0.0;
        for (std::size_t k = 0; k < 4; ++k) {
          if (!IsDriven(static_cast<int>(k))) continue;
          // An engaged gearbox ties the accelerations: q times the sum of the driven wheels'
          // equals the driveline's. Putting in the torque balances and collecting the unknowns
          // gives this row.
          g[k] = q * inv[k];
          sumInv += inv[k];
          sumRoad += inv[k] * road[k];
        }
        g[kGearbox] = q * q * sumInv + id;
        g[kClutch] = id;
        g[kUnknowns] = id * frictionTorque - q * sumRoad;
      }
      auto& c = m[kClutch];
      if (clutchState == 0) {
        // A locked clutch gives driveline and engine the same acceleration: id * (frictionTorque -
        // G - cl) = ie * (cl + engineTorque).
        c[kGearbox] = id;
        c[kClutch] = id + ie;
        c[kUnknowns] = id * frictionTorque - ie * engineTorque;
      } else {
        c[kClutch] = 1.0;
        c[kUnknowns] = clutchState * clutchCapacity;
      }
      std::array<double*, kUnknowns> rows{};
      for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = m[i].data();
      if (SolveLinearSystem(rows.data(), kUnknowns) != 0) break;  // keeps the last good torques
      for (std::size_t i = 0; i < x.size(); ++i) x[i] = m[i][kUnknowns];
      bool changed = false;
      // An element asked for more than its capacity starts to slide in the direction of that
      // torque, and the system is solved again. Nothing locks again within these rounds, so four
      // wheels and the clutch allow at most five releases, within the eight rounds. An engaged
      // gearbox has no limit here.
      for (std::size_t k = 0; k < 4; ++k) {
        if (wheelState[k] == 0 && std::fabs(x[k]) > controls.brakeCapacity[k]) {
          wheelState[k] = x[k] > 0.0 ? 1 : -1;
          changed = true;
        }
      }
      if (clutchState == 0 && std::fabs(x[kClutch]) > clutchCapacity) {
        clutchState = x[kClutch] > 0.0 ? 1 : -1;
        changed = true;
      }
      if (!changed) break;
    }
    drive.solved = x;
    const double G = x[kGearbox];
    const double cl = x[kClutch];
    // 7.4 Accelerations.
    std::array<double, 4> accel{};
    std::array<double, 4> driveTorque{};
    for (std::size_t k = 0; k < 4; ++k) {
      driveTorque[k] = IsDriven(static_cast<int>(k)) ? q * G : 0.0;
      accel[k] = (x[k] + road[k] + driveTorque[k]) * inv[k];
      drive.brakeHeatingTorque[k] = std::max(0.0, std::fabs(x[k]) - drive.baseBrakeTorque[k]);
    }
    const double drivelineAccel = id * (frictionTorque - G - cl);
    const double engineAccel = ie * (cl + engineTorque);
    // 7.5 Event times.
    std::array<double, 4> wheelEvent{};
    double dt = remaining;
    for (std::size_t k = 0; k < 4; ++k) {
      // Held elements have no event; a sliding wheel's event is the moment its spin reaches zero.
      wheelEvent[k] = wheelState[k] != 0 ? MeetingTime(wheels[k].spin, accel[k], 0.0, 0.0) : kNever;
      dt = std::min(dt, wheelEvent[k]);
    }
    double gearboxEvent = kNever;
    if (!neutral && gearboxState != 0)
      gearboxEvent = MeetingTime(drivelineSpeed, drivelineAccel, q * drivenSum(spins()), q * drivenSum(accel));
    dt = std::min(dt, gearboxEvent);
    const double clutchEvent =
        clutchState != 0 ? MeetingTime(engineSpeed, engineAccel, drivelineSpeed, drivelineAccel) : kNever;
    dt = std::min(dt, clutchEvent);
    if (drive.segments >= kMaxSegments && dt < remaining) {
      if (!drive.segmentBoundTraced) TRACE(1, "Drivetrain: segment bound reached, the step ends in one segment");
      drive.segmentBoundTraced = true;
      dt = remaining;
    }
    // 7.6 Advance.
    for (std::size_t k = 0; k < 4; ++k) {
      HDWheel& w = wheels[k];
      w.rotation += dt * w.spin;
      // dt was picked by min from these same values, so the equality is exact and events at the
      // same moment are all taken. Spin is set to 0 rather than integrated, which would leave a
      // rounding remainder that reads as sliding.
      if (wheelState[k] == 0 || wheelEvent[k] == dt) {
        w.spin = 0.0;
        wheelState[k] = 0;
      } else {
        w.spin += dt * accel[k];
      }
    }
    // Must follow the wheels' update and precede the clutch's: the engaged driveline copies the
    // new wheel speeds, and the engine then copies the driveline.
    if (!neutral && (gearboxState == 0 || gearboxEvent == dt)) {
      drivelineSpeed = q * drivenSum(spins());
      gearboxState = 0;
    } else {
      drivelineSpeed += dt * drivelineAccel;
    }
    if (clutchState == 0 || clutchEvent == dt) {
      engineSpeed = drivelineSpeed;
      clutchState = 0;
    } else {
      engineSpeed += dt * engineAccel;
    }
    // 7.7 The segment's share of the step.
    const double share = dt < h ? dt / h : 1.0;
    drive.lastDriveTorque = q * G * share;
    drive.driveTorque = G;
    // 7.8 Torques to the bodies.
    const double finalPart = (drive.layout == 1 ? -4.0 : -2.0) * drive.lastDriveTorque * drive.inverseFinalDrive;
    for (std::size_t k = 0; k < 4; ++k) {
      HDWheel& w = wheels[k];
      const Vector3d axis = w.wheelBody != nullptr ? w.wheelBody->orientation.Column(0) : Vector3d{};
      // Every torque on a wheel has its reaction: drive on the housing, brake on the spindle or,
      // without one, on the rear axle.
      if (IsDriven(static_cast<int>(k))) AddAlong(housing, axis, -driveTorque[k] * share);
      RigidBody* carrier = w.spindleBody != nullptr ? w.spindleBody : rearAxle;
      AddAlong(carrier, axis, -x[k] * share);
      AddAlong(w.wheelBody, axis, (x[k] + road[k] + driveTorque[k]) * share);
    }
    AddAlong(housing, housingZ, -finalPart);
    AddAlong(chassis, chassisZ, -(G * share - finalPart));
    // 7.9
    if (dt >= remaining) break;
    remaining -= dt;
  }
}
