// The second half of a step's controls: traction control, the automatic
// clutch, hold states, the brake split with stability control, handbrake
// and anti-lock brakes, missing wheels, and each wheel's brake capacity.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "physics/rigidbody.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// Finishes the controls of a step, turning pedals and driver aids into throttle, clutch and a
// brake capacity per wheel. ApplyBrakeAids works as a chain on controls and the brake array: each
// stage changes what the one before left, so the order decides the result. HoldsClutchForStart and
// StabilityCorrection are pure helpers for two of its stages. Between steps, controlMemory carries
// the last clutch and the hold state.
struct StabilityLevel {
  double band;
  double gain;
  double limit;
};
constexpr StabilityLevel kStability[] = {{0.08, 0.45, 0.15}, {0.04, 0.9, 0.3}};

}  // namespace

bool HoldsClutchForStart(bool setting, std::int32_t shiftMode, const RaceStartState& start) {
  if (!setting || shiftMode == 0 || !start.race || start.rolling) return false;
  // Held throughout phase 4 and for the first 0.33 seconds of phase 5.
  return start.phase == 4 || (start.phase == 5 && start.sincePhaseStart < 0.33);
}

double StabilityCorrection(std::int32_t level, double slideError) {
  if (level < 1 || level > 2) return 0.0;
  const StabilityLevel& s = kStability[level - 1];
  double a = slideError;
  if (std::fabs(a) <= s.band) return 0.0;
  // Subtracting the dead band makes the correction grow from zero instead of jumping at its edge.
  // An error of 0.2 gives (0.2 - 0.08) * 0.45 = 0.054 at level 1 and (0.2 - 0.04) * 0.9 = 0.144 at
  // level 2.
  a -= a > 0.0 ? s.band : -s.band;
  return std::clamp(a * s.gain, -s.limit, s.limit);
}

void HDVehicle::ApplyBrakeAids(const std::array<std::int32_t, 13>& aids, bool tractionOverride) {
  ControlMemory& m = controlMemory;
  const AidParameters& p = aidParameters;
  const double dt = step.stepLength;
  // Traction control.
  m.tractionCut = 0.0;
  const std::int32_t tc = aids[kTractionAid];
  if (tc >= 1 && tc <= 3 && !tractionOverride) {
    double grip = 0.0;
    int driven = 0;
    for (int k = 0; k < 4; ++k) {
      if (!IsDriven(k)) continue;
      grip += wheels[static_cast<std::size_t>(k)].gripUsage;
      ++driven;
    }
    // Uses the mean over the driven wheels; with none driven, 1.0 stands in and avoids dividing by
    // zero.
    grip = driven > 0 ? grip / driven : 1.0;
    const double x = std::clamp(grip * p.tractionGrip[0] + p.tractionGrip[1], 0.0, 1.0);
    // With x at 1 the throttle is untouched, at 0 it loses the full strength. For x = 0.5 and
    // strength 0.8 the factor is 0.6.
    const double cut = controls.throttle * ((x - 1.0) * p.tractionStrength[static_cast<std::size_t>(tc - 1)] + 1.0);
    m.tractionCut = controls.throttle - cut;
    controls.throttle = cut;
  }
  // The automatic clutch, closing gently while the car pulls away.
  if (engine.launchState == 0 && aids[kAutoClutchAid] != 0) {
    // Clutch 1.0 is fully pressed. It stays so in neutral and below idleLow, which keeps the
    // engine from being dragged down.
    double c = 1.0;
    if (engine.gear != 0) {
      const double e = engineSpeed;
      // From idleHigh up the driver's own clutch counts. Between the idle speeds the largest of
      // pedal, lifted throttle and speed deficit wins: limits 300 and 400, engine at 350 and
      // throttle 0.8 give max(0.2, 0.5) = 0.5.
      if (e >= engine.idleHigh)
        c = controls.clutch;
      else if (e >= engine.idleLow)
        c = std::max({controls.clutch, 1.0 - m.rawThrottle,
                      (engine.idleHigh - e) / std::max(engine.idleHigh - engine.idleLow, 1e-9)});
      if (engine.gear == -1 || (engine.gear == 1 && engine.shiftDirectionCopy > 0)) {
        const double span = engine.revLimit + 0.5 * engine.limiterBand - engine.idleLow;
        // Limits only the closing, and only while the engine turns faster than the driveline. The
        // permitted change per step grows with engine speed.
        if (engineSpeed > drivelineSpeed && c < m.lastClutch && span > 0.0) {
          const double close = (engineSpeed - engine.idleLow) / span * p.clutchEngageRate * dt;
          c = std::max(c, m.lastClutch - close);
        }
      }
    }
    controls.clutch = c;
  }
  if (HoldsClutchForStart(Linked<PlayerFileItems>().holdClutchOnStart.value != 0, aids[kShiftModeAid],
                          Linked<VehicleRaceControl>().RaceStart()))
    controls.clutch = 1.0;
  // Hold states.
  if (m.holdState == 1) {
    if (engine.gear == 0 || engine.launchState == 1)
      controls.brake = 1.0;
    else
      m.holdState = 0;
  } else if (m.holdState == 2) {
    controls.brake = controls.clutch = 1.0;
  }
  // Stored after the holds, so that the gentle closing starts from the clutch really applied, such
  // as 1.0 after a held start.
  m.lastClutch = controls.clutch;
  // The split between the axles.
  const double r = std::clamp(controls.rearBrakeShare, 0.0, 1.0);
  const double pedal = controls.brakePressure * controls.brake;
  std::array<double, 4>& b = m.brakes;
  // The shares are per wheel, not halved: r = 0.4 at full pedal gives 0.6 on both fronts and 0.4
  // on both rears.
  b = {(1.0 - r) * pedal, (1.0 - r) * pedal, r * pedal, r * pedal};
  // Stability control.
  if (aids[kStabilityAid] >= 1 && chassis != nullptr) {
    const double lat = Dot(chassis->velocity, chassis->orientation.Column(0));
    const double lon = Dot(chassis->velocity, chassis->orientation.Column(2));
    // Works above 3 m/s (9.0 is its square) and only when rolling forwards, which is negative
    // along the chassis's z axis.
    if (lat * lat + lon * lon > 9.0 && lon < 0.0) {
      const double yaw = Dot(chassis->angularVelocity, chassis->orientation.Column(1));
      // The angle between travel and nose, less the angle steered and a share of the yaw rate.
      const double error = std::atan2(-lat, -lon) - effectiveLockRatio * fullLock * controls.steering - 0.1 * yaw;
      const double c = StabilityCorrection(aids[kStabilityAid], error);
      if (c != 0.0) {
        // A positive correction moves braking from the left wheels to the right ones. It can brake
        // a wheel with the pedal released.
        b[0] = std::clamp(b[0] - c, 0.0, 1.0);
        b[2] = std::clamp(b[2] - c, 0.0, 1.0);
        b[1] = std::clamp(b[1] + c, 0.0, 1.0);
        b[3] = std::clamp(b[3] + c, 0.0, 1.0);
        // Raises the throttle to a small minimum: a correction of 0.05 asks for 0.0875, and from
        // 0.1 on it is 0.175.
        controls.throttle = std::max(controls.throttle, std::min(0.175, 1.75 * std::fabs(c)));
      }
    }
  }
  // Handbrake on the rear.
  const double h = controls.handbrake * p.handbrakePressure;
  // Added after the clamps above, so the rear may exceed 1; anti-lock still scales the sum.
  b[2] += h;
  b[3] += h;
  // Anti-lock brakes.
  const std::int32_t abs = aids[kAntilockAid];
  if (abs == 1 || abs == 2) {
    const double strength = p.antilockStrength[static_cast<std::size_t>(abs - 1)];
    if (p.antilockFourWheel) {
      for (std::size_t k = 0; k < 4; ++k) {
        const double x = std::clamp(wheels[k].gripUsage * p.antilockGrip[0] + p.antilockGrip[1], 0.0, 1.0);
        b[k] *= (x - 1.0) * strength + 1.0;
      }
    } else {
      double u = 1.0;
      // Without four-wheel control, the lowest grip usage among the wheels scales all brakes
      // alike.
      for (const HDWheel& w : wheels) u = std::min(u, w.gripUsage);
      const double x = u * p.antilockGrip[0] + p.antilockGrip[1];
      for (double& v : b) v *= (x - 1.0) * strength + 1.0;
    }
  }
  // A missing wheel leaves its axle without brakes.
  if (wheels[0].detached != 0 || wheels[1].detached != 0) b[0] = b[1] = 0.0;
  if (wheels[2].detached != 0 || wheels[3].detached != 0) b[2] = b[3] = 0.0;
  // The base torque is added last and remains even where the brakes were zeroed.
  for (std::size_t k = 0; k < 4; ++k)
    controls.brakeCapacity[k] = b[k] * wheels[k].brake.availableTorque + drive.baseBrakeTorque[k];
}
