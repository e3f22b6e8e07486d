// The driver's controls of one physics step: the inputs, the shift filters
// and gear requests, the engine-braking map, steering with its aids and the
// automatic gearbox; the brake aids follow (hdvehiclebrakeaids.cpp), then
// the engine management.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "physics/rigidbody.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"

namespace {

// Reads the driver's input for one physics step and turns it into pedal values, rack position and
// gear requests. ProcessControls runs the sequence: inputs, pit lane and launch overrides,
// steering, gearbox, then brake aids and engine management, which need the finished values.
// SteerWithAids scales the steering, ShiftAutomatically and RequestManualGear ask for gears, and
// ShiftPressAllowed filters presses. controlMemory holds the raw inputs for the later aids and the
// last shift state for edge detection.
constexpr double kPi = 3.141592653589793;
// Converts rad/s to hundreds of rpm: 60 / (2 pi) / 100. An engine at 628.3 rad/s gives 60.
constexpr double kRpmPerHundred = 0.09549296585513721;

// A non-finite input counts as released, including positive infinity.
double Clamp01(float v) { return std::isfinite(v) ? std::clamp(static_cast<double>(v), 0.0, 1.0) : 0.0; }

// The levels the automatic pit lane drives with.
void PitLaneAids(std::array<std::int32_t, 13>& aids, std::int32_t& assistance) {
  aids[kTractionAid] = 3;
  aids[kAntilockAid] = 2;
  aids[kStabilityAid] = 2;
  aids[kShiftModeAid] = 3;
  aids[kAutoClutchAid] = 1;
  aids[kSteeringHelpAid] = 3;
  aids[kBrakingHelpAid] = 2;
  aids[kSpinRecoveryAid] = 2;
  assistance = 3;
}

}  // namespace

double SpeedSensitiveShare(double factor, double speed) {
  if (!(factor > 0.0)) return 0.0;
  if (speed > 64.0) return factor;
  // Half a cosine wave eases the share in from zero at rest to the full factor at 64. At 32 it is
  // half: a factor of 0.4 gives 0.2.
  return factor * (1.0 - std::cos(speed * (kPi / 64.0))) * 0.5;
}

bool HDVehicle::ShiftPressAllowed(std::int32_t raw, std::int32_t shiftMode, std::int32_t repeatShifts,
                                  double autoOverride) const {
  const ControlMemory& m = controlMemory;
  const double since = time - engine.requestTime;
  const bool up = raw > 0;
  // These filters concern a fresh press after release. Settings 1 to 4 refuse a second press in
  // the same direction for 0.1 to 0.25 seconds; setting 5 refuses presses while a shift is under
  // way.
  if (m.lastShift == 0) {
    if (repeatShifts >= 1 && repeatShifts <= 4) {
      const bool sameManual = up ? engine.requestKind == 3 : engine.requestKind == 2;
      if (sameManual && since < (repeatShifts + 1) * 0.05) return false;
    } else if (repeatShifts == 5) {
      if (engine.shiftDirection != 0 && engine.shiftTimer > -1.0) return false;
    }
  }
  // A press just after an automatic shift in the same direction is dropped, so that driver and
  // gearbox together do not skip a gear. The opposite direction passes.
  const bool sameAutomatic = up ? engine.requestKind == 6 : engine.requestKind == 5;
  if (sameAutomatic && since < autoOverride) return false;
  if (!aidParameters.allowManualOverride) {
    // Bit 1 of the mode means automatic upshifts, bit 2 automatic downshifts. Without manual
    // override the driver may still shift up out of reverse, and down from neutral.
    if (up && (shiftMode & 1) != 0 && engine.gear != -1) return false;
    if (!up && (shiftMode & 2) != 0 && engine.gear > 0) return false;
  }
  return true;
}

void HDVehicle::ProcessControls() {
  ControlMemory& m = controlMemory;
  const ControllerSettings settings = Linked<VehicleInput>().Settings();
  PlayerFileItems& player = Linked<PlayerFileItems>();
  // Copies, so that the pit lane and launch overrides last for this step and leave the player's
  // choices alone.
  std::array<std::int32_t, 13> aids = choices.aids;
  std::int32_t assistance = choices.shiftAssistance;
  const bool autoReverse = settings.autoReverse && aids[kShiftModeAid] == 3;
  // Inputs.
  PlayerInputs in;
  std::int32_t raw = 0;
  bool neutralControl = false;
  bool neutralRequest = false;
  if (controls.takesInput != 0) {
    Linked<VehicleInput>().GetInputsAt(step.stepLength, in, time + step.stepLength);

    // Both controls pressed cancel to 0. With alternateNeutral they give 2, which the edge check
    // below ignores, and ask for neutral instead.
    raw = (in.shiftUp ? 1 : 0) - (in.shiftDown ? 1 : 0);
    if (in.shiftUp && in.shiftDown && settings.alternateNeutral) {
      raw = 2;
      neutralRequest = true;
    }
    neutralControl = in.neutral;
  } else {
    in = PlayerInputs{};
    // A car that takes no input is held on full brake.
    in.brake = 1.0f;
  }
  // Push-to-pass: a press of its control starts a boost.
  const bool boostPressed = in.boost && !engine.boostHeld;
  engine.boostHeld = in.boost;
  UpdateBoost(boostPressed, 1, time, static_cast<double>(player.displayBoostTime.value));
  controls.throttle = Clamp01(in.throttle);
  controls.brake = Clamp01(in.brake);
  controls.clutch = Clamp01(in.clutch);
  controls.handbrake = Clamp01(in.handbrake);
  controls.steering = std::isfinite(in.steering) ? std::clamp(static_cast<double>(in.steering), -1.0, 1.0) : 0.0;
  const bool inPitLane = owner != nullptr && owner->Owner().pit.inPitLane;
  const bool autopit = aids[kAutopitAid] != 0 && inPitLane && controls.takesInput != 0;
  if (autopit) {
    SetSpeedLimiter(true, true);
    // Full throttle whenever the brake is off; the speed limiter set above keeps the pace.
    controls.throttle = 1.0 - controls.brake;
    raw = 0;
    PitLaneAids(aids, assistance);
  } else if ((controls.takesInput != 0 && aids[kAutopitAid] != 0) || engine.limiterFitted == 0) {
    SetSpeedLimiter(false, true);
  }
  // In automatic reverse the brake pedal drives the car backwards and the accelerator slows it.
  if (autoReverse && engine.gear == -1) std::swap(controls.throttle, controls.brake);
  // Kept after the swap but before engine braking and aids. The automatic clutch and the
  // opposite-lock aid read these values.
  m.rawSteering = controls.steering;
  m.rawThrottle = controls.throttle;
  m.rawBrake = controls.brake;
  m.rawClutch = controls.clutch;
  // Shift filters and edges.
  std::int32_t shift = 0;
  if (raw == 1 || raw == -1) {
    const bool allowed = ShiftPressAllowed(raw, aids[kShiftModeAid], player.repeatShifts.value,
                                           static_cast<double>(player.autoShiftOverrideTime.value));
    if (allowed && raw != m.lastShift) shift = raw;
  }
  // Updated after the check, which needs the old value, and even for a refused press, so that
  // holding the control does not fire the shift later.
  m.lastShift = raw;
  if (neutralControl != m.lastNeutral && neutralControl) neutralRequest = true;
  m.lastNeutral = neutralControl;
  // Engine-braking map.
  const double k = aidParameters.engineBrakingMap * kRpmPerHundred * engineSpeed;
  // Lifts a closed throttle while full throttle stays 1: with k = 0.06, 0 becomes about 0.057.
  if (k > 0.0) controls.throttle = (controls.throttle + k) / (1.0 + k);
  // Launch control: armed, it holds the brake and takes no shifts.
  UpdateLaunchControl(in.launchControl);
  if (engine.launchState == 1) {
    // The maximum keeps a stronger hold state of 2 in force.
    m.holdState = std::max(m.holdState, 1);
    shift = 0;
  }
  ApplyLaunchAids(aids, assistance);
  const double multiplier = SteerWithAids(aids);
  if (!inPitLane) m.pitLaneOffsetKnown = false;
  ApplyPathAids(aids, multiplier, autopit, inPitLane);
  ApplySpinRecovery(aids[kSpinRecoveryAid], autopit);
  const bool requested = shift != 0 || neutralRequest || (in.gear != -2 && in.gear != engine.requestedGear);
  // The gearbox stays out when the driver asks for a gear in this step, and for
  // manualShiftOverrideTime after a request of a kind below 4.
  if (aids[kShiftModeAid] != 0 && !requested &&
      (engine.requestKind >= 4 || time - engine.requestTime >= static_cast<double>(player.manualShiftOverrideTime.value)))
    ShiftAutomatically(aids[kShiftModeAid], autoReverse, in);
  RequestManualGear(in.gear, shift, neutralRequest, settings.neutralBound);
  // The rack moves the steering bars' chassis ends.
  for (SteeringSide& side : steering) {
    if (side.chassisEnd == nullptr) continue;
    side.chassisEnd->bodyPoint.x = side.restLateral + controls.steering * effectiveLockRatio * side.rackTravel;
  }
  ApplyBrakeAids(aids, in.tcOverride);
  // Runs last because the brake aids may still change throttle and clutch.
  UpdateEngineControl(aids[kAutoClutchAid] != 0, assistance);
}

double HDVehicle::SteerWithAids(const std::array<std::int32_t, 13>& aids) {
  const ControllerSettings settings = Linked<VehicleInput>().Settings();
  const double speed = chassis != nullptr ? chassis->velocity.Length() : 0.0;
  // Effective lock: the low-speed share below "Steer Ratio Speed".
  const double s0 = static_cast<double>(settings.steerRatioSpeed);
  effectiveLockRatio = lockRatio;
  // Blends by cosine from the low-speed ratio at rest to the normal one at s0: ratios 1.4 and 1.0
  // give 1.2 at half of s0. The speed test also keeps a zero s0 out of the division.
  if (speed < s0 && aidParameters.lowSpeedLockRatio > 0.0)
    effectiveLockRatio += (aidParameters.lowSpeedLockRatio - lockRatio) * (std::cos(kPi * speed / s0) + 1.0) * 0.5;
  const double share = SpeedSensitiveShare(choices.speedSensitiveSteering, speed);
  controls.steering *= 1.0 - share;
  double m = 1.0 - share;
  if (aids[kOppositeLockAid] != 0 && chassis != nullptr) {
    const double lat = Dot(chassis->velocity, chassis->orientation.Column(0));
    const double lon = Dot(chassis->velocity, chassis->orientation.Column(2));
    const double lock = effectiveLockRatio * fullLock;
    if (lat * lat + lon * lon > 9.0 && lon < 0.0 && lock > 0.0) {
      const double a = std::atan2(-lat, -lon) / lock;
      const double rawSteer = controlMemory.rawSteering;
      // Applies when the driver steers into the slide and the slide needs more lock than the speed
      // reduction leaves. With m = 0.6 and a = 0.9 the limit rises to 0.9 of the raw steering. The
      // value returned is the limit finally used.
      if (a * rawSteer > 0.0 && std::fabs(a) > m) {
        m = std::min(std::fabs(a), 1.0);
        controls.steering = m * rawSteer;
      }
    }
  }
  return m;
}

void HDVehicle::ShiftAutomatically(std::int32_t mode, bool autoReverse, const PlayerInputs& in) {
  ControlMemory& m = controlMemory;
  const double dt = step.stepLength;
  // Taken from the inputs directly, so in reverse these are the physical pedals, not the swapped
  // ones.
  const double accelerator = Clamp01(in.throttle);
  const double pedal = Clamp01(in.brake);
  const bool changing = engine.shiftDirection != 0;
  const double speed = chassis != nullptr ? chassis->velocity.Length() : 0.0;
  const std::int32_t gear = engine.gear;
  if (gear == -1) {
    if (!autoReverse) return;
    // Adds up pedal travel over time: full accelerator takes a second to leave reverse, half takes
    // two. Releasing it starts over.
    m.reverseAccumulator = accelerator > 0.0 ? m.reverseAccumulator + accelerator * dt : 0.0;
    if (m.reverseAccumulator > 1.0) {
      m.reverseAccumulator = 0.0;
      RequestGear(0, 4);
    }
    return;
  }
  if (gear == 0 && !changing) {
    // Nearly at rest in neutral, a held brake leads to reverse by the same sum. The early return
    // keeps first gear from being chosen meanwhile.
    if (autoReverse && pedal > 0.1 && speed < 1.0) {
      m.reverseAccumulator += pedal * dt;
      if (m.reverseAccumulator > 1.0) {
        m.reverseAccumulator = 0.0;
        RequestGear(-1, 4);
      }
      return;
    }
    m.reverseAccumulator = 0.0;
    if (accelerator >= 0.2 && engineSpeed > engine.idleHigh && mode != 2) RequestGear(1, 4);
    return;
  }
  if (gear <= 0 || changing) return;
  const AidParameters& p = aidParameters;
  if (engineSpeed > p.upshiftPoint) {
    // Shifts up only when engine and driveline turn almost together and the driven wheels pass the
    // grip check, so engine speed gained by slip does not cause a shift.
    if (gear < drive.forwardGears && engine.launchState != 1 && std::fabs(engineSpeed - drivelineSpeed) < 1.0 &&
        mode != 2 && DrivenWheelsAbove(p.upshiftGrip))
      RequestGear(gear + 1, 4);
    return;
  }
  if (mode == 1) return;
  if (gear == 1) {
    // The counterpart of the pull-away rule above: their thresholds do not overlap, so the gearbox
    // does not hop between neutral and first.
    if (accelerator < 0.2 && engineSpeed < engine.idleHigh) RequestGear(0, 4);
  } else if (engineSpeed < p.downshiftPoints[static_cast<std::size_t>(std::min(gear, AidParameters::kMaxGears - 1))] &&
             DrivenWheelsAbove(p.downshiftGrip)) {
    RequestGear(gear - 1, 4);
  }
}

void HDVehicle::RequestManualGear(std::int32_t selection, std::int32_t shift, bool neutralRequest, bool neutralBound) {
  const std::int32_t top = drive.forwardGears;
  // A selection of -2 means none. Neutral on the selector counts only if the last request was of
  // kind 1; otherwise a resting selector would undo each sequential shift.
  if (selection != -2 && selection != engine.requestedGear && !(selection == 0 && engine.requestKind != 1)) {
    // A gear the box does not have becomes neutral.
    RequestGear(selection > top ? 0 : selection, 1);
    return;
  }
  // Counts from the target rather than the engaged gear, so presses during a shift add up.
  const std::int32_t target = engine.targetGear;
  // With neutral bound to its own control, sequential shifts do not enter it: neither up from
  // reverse nor down from first.
  if (shift == 1 && target < top && (!neutralBound || target >= 0)) {
    RequestGear(target + 1, 0);
  } else if (shift == -1 && target >= 0 && !(neutralBound && target == 1)) {
    RequestGear(target - 1, 0);
  } else if (neutralRequest) {
    RequestGear(0, 1);
  }
}
