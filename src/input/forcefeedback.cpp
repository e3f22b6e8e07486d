/*
 * Turns the car's state into haptic effects on the controllers: steering force, friction, damping,
 * springs, engine and brake vibration, jolts and rumble strips. Setup drops the old effects, picks
 * a device and axis for each role from the control bindings, then prepares, creates and starts
 * what the settings and the effects level allow. Update adjusts the running effects from each
 * frame's readings, while AddImpulse gathers impacts between two updates. The last parameters a
 * device accepted are kept in sent_, so that small changes to the periodic effects need not be
 * sent.
 */
#include "input/forcefeedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/base/link.h"
#include "input/hwinput.h"
#include "input/inputplugins.h"
#include "platform/hapticdevice.h"

namespace {

using platform::HapticEffect;
using platform::HapticKind;
using platform::HapticWave;

constexpr double kFullScale = 10000.0;
// A full turn, 2π, times a million microseconds: divided by a speed in radians per second it gives
// the time of one turn, so 100 gives 62831 µs.
constexpr float kTwoPiMillion = 6283185.5f;
constexpr int kSixAxes = 6;
// Sent along with magnitude 0 when a vibration has nothing to play; it is also the longest period
// the engine vibration accepts.
constexpr std::uint32_t kQuietPeriod = 1000000;
constexpr std::uint32_t kLongestPeriod = 2000000;
constexpr std::int32_t kDry = 17, kWet = 18, kDirt = 20, kGravel = 21, kRumbleStrip = 22;
// One weight per wheel. Wheels 0 and 1 pull four times as hard as 2 and 3, and the wheels of a
// pair oppose each other, so a car with all four on a strip is pulled to neither side.
constexpr double kPull[4] = {1.0, -1.0, 0.25, -0.25};
constexpr int kSteerLeftControl = 2;
constexpr int kSteerRightControl = 3;
// Indexed by role: the control whose axis binding decides where that role's effects play.
constexpr int kRoleControls[4] = {kSteerLeftControl, -1, 0, 1};

// Settings are fractions of the haptic full scale: 0.25 becomes 2500.
std::int32_t Units(float setting) { return static_cast<std::int32_t>(setting * kFullScale); }

HapticWave Wave(std::int32_t type) {
  switch (type) {
    case 1:
      return HapticWave::kSquare;
    case 2:
      return HapticWave::kTriangle;
    case 3:
      return HapticWave::kSawtoothUp;
    case 4:
      return HapticWave::kSawtoothDown;
    default:
      return HapticWave::kSine;
  }
}

template <class T>
T Clamp(T v, T low, T high) {
  return std::min(std::max(v, low), high);
}

// A period of base / frequency in µs, 0 when either is 0 or not finite.
std::int64_t Period(float base, double frequency) {
  // Dividing by zero gives an infinity or a NaN here; the cast to an integer, which could not hold
  // either, happens only after the test below.
  const double p = static_cast<double>(base) / frequency;
  return base != 0.0f && frequency != 0.0 && std::isfinite(p) ? static_cast<std::int64_t>(p) : 0;
}

}  // namespace

void ForceFeedback::AddImpulse(const std::array<double, 3>& force, const std::array<double, 3>& moment) {
  for (int i = 0; i < 3; ++i) {
    // Each component is checked by itself, because one NaN or infinity would spoil the running sum
    // for every later impact until Update clears it.
    if (std::isfinite(force[static_cast<std::size_t>(i)])) joltImpulse[static_cast<std::size_t>(i)] += force[static_cast<std::size_t>(i)];
    if (std::isfinite(moment[static_cast<std::size_t>(i)])) joltMoment[static_cast<std::size_t>(i)] += moment[static_cast<std::size_t>(i)];
  }
}

// Rebuilds everything from the current settings and bindings, so it has to run again after either
// changes. Level 0 leaves the effects released.
void ForceFeedback::Setup() {
  ReleaseEffects();
  if (owner_.Controller().ffbEffectsLevel.value != 0) CreateEffects();
}

void ForceFeedback::ReleaseEffects() {
  if (!created) return;
  created = false;
  for (EffectState& effect : effects) {
    if (effect.id >= 0 && effect.slot >= 0) {
      if (platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(effect.slot)].haptic.get()) {
        // The device is asked to stop the effect before its id is given up.
        device->Stop(effect.id);
        device->Destroy(effect.id);
      }
    }
    effect = EffectState{};
  }
}

// Gives a role a place only when its control is bound to an axis on a slot with a usable haptic
// device. A control on a key or button leaves its role without a slot, and the effects that need
// the role are then not prepared, unless the role borrows steering's place below.
void ForceFeedback::ChooseAxes() {
  ControllerFile& file = owner_.Controller();
  roles = {};
  int steeringSlot = -1;
  for (int role : {kSteeringRole, kThrottleRole, kBrakeRole}) {
    const ControlState& control = owner_.controls[static_cast<std::size_t>(kRoleControls[role])];
    int slot = 0;
    int half = 0;
    if (control.kind != ControlState::kAxisBound || !owner_.FindAxisHalf(control.axis, slot, half)) continue;
    // Axis halves come in pairs: half 4 is axis 2 with direction 1, half 5 is axis 2 with
    // direction -1.
    const int axis = half / 2;
    const platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(slot)].haptic.get();
    // One bit per slot: a setting of 5 leaves out slots 0 and 2.
    const bool ignored = (file.ffbIgnoreControllers.value & (1 << slot)) != 0;
    // Sliders never carry effects.
    if (device == nullptr || ignored || axis >= kSixAxes) continue;
    // Noted even when the axis has no actuator, because a rumble pad is driven through its motors
    // below whatever axis steers.
    if (role == kSteeringRole) steeringSlot = slot;
    if (axis < device->ActuatorAxes()) roles[static_cast<std::size_t>(role)] = {slot, axis, half % 2 == 0 ? 1 : -1};
  }
  const Role steering = roles[kSteeringRole];
  if (steering.slot >= 0 && steering.direction != 0) {
    // Without a place of its own the throttle borrows the steering axis. The setting is switched
    // on as well, so that later code reading it sees the sharing that is really in force; the
    // brake is treated alike.
    if (roles[kThrottleRole].slot < 0 || file.ffbThrottleFXOnSteerAxis.value != 0) {
      roles[kThrottleRole] = steering;
      file.ffbThrottleFXOnSteerAxis.Set(1);
    }
    if (roles[kBrakeRole].slot < 0 || file.ffbBrakeFXOnSteerAxis.value != 0) {
      roles[kBrakeRole] = steering;
      file.ffbBrakeFXOnSteerAxis.Set(1);
    }
  }
  if (file.ffbDeviceType.value == kRumblePad && steeringSlot >= 0) {
    const platform::HapticDevice* pad = owner_.slots[static_cast<std::size_t>(steeringSlot)].haptic.get();
    if (pad != nullptr && pad->ActuatorAxes() > 1) {
      // On a pad all roles start on actuator axis 1 of the steering slot. Throttle and brake then
      // move to axis 0 unless they share with steering, which includes sharing switched on just
      // above.
      for (int role : {kSteeringRole, kThrottleRole, kBrakeRole}) roles[static_cast<std::size_t>(role)] = {steeringSlot, 1, 1};
      if (pad->ActuatorAxes() > 0) {
        if (file.ffbThrottleFXOnSteerAxis.value == 0) roles[kThrottleRole].axis = 0;
        if (file.ffbBrakeFXOnSteerAxis.value == 0) roles[kBrakeRole].axis = 0;
      }
    }
  }
}

// The common start of an effect on a single axis. The role must have a place, since its axis and
// direction are taken unchecked.
HapticEffect ForceFeedback::Describe(int role) const {
  HapticEffect effect;
  const Role& r = roles[static_cast<std::size_t>(role)];
  effect.axisCount = 1;
  effect.axes[0] = r.axis;
  effect.directions[0] = r.direction;
  return effect;
}

// Only notes what is wanted; nothing reaches the device until StartEffects, which takes a slot of
// 0 or more as the sign that an effect was prepared.
void ForceFeedback::Prepare(int k, int slot, const HapticEffect& params) {
  EffectState& effect = effects[static_cast<std::size_t>(k)];
  effect.slot = slot;
  effect.params = params;
}

void ForceFeedback::CreateEffects() {
  created = false;
  ChooseAxes();
  const ControllerFile& file = owner_.Controller();
  const std::int32_t level = file.ffbEffectsLevel.value;
  for (EffectState& effect : effects) effect = EffectState{};
  const Role& steering = roles[kSteeringRole];
  const Role& throttle = roles[kThrottleRole];
  const Role& brake = roles[kBrakeRole];
  const bool haveSteering = steering.slot >= 0;
  if (level != 0 && file.ffbGain.value != 0.0f) {
    if (file.ffbSteerForceExponent.value != 0.0f && file.ffbSteerForceInputMax.value != 0.0f && haveSteering && level >= 1) {
      HapticEffect e = Describe(kSteeringRole);
      e.wave = Wave(file.ffbSteerVibeWaveType.value);
      Prepare(kSteer, steering.slot, e);
    }
    // Friction and damper differ only in kind and settings. Both directions get the same
    // coefficient and saturation, and either being zero leaves the effect out, since it could
    // produce no force.
    const auto condition = [&](int k, HapticKind kind, float coefficient, float saturation) {
      if (coefficient == 0.0f || saturation == 0.0f || !haveSteering || level < 2) return;
      HapticEffect e = Describe(kSteeringRole);
      e.kind = kind;
      e.conditions[0] = {0, Units(coefficient), Units(coefficient), Units(saturation), Units(saturation), 0};
      Prepare(k, steering.slot, e);
    };
    condition(kFriction, HapticKind::kFriction, file.ffbSteerFrictionCoefficient.value, file.ffbSteerFrictionSaturation.value);
    condition(kDamper, HapticKind::kDamper, file.ffbSteerDamperCoefficient.value, file.ffbSteerDamperSaturation.value);
    for (int c = 0; c < kControllerCount; ++c) {
      const platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(c)].haptic.get();
      // Held to the number of axes an effect can describe, because the loop below fills one array
      // entry per axis.
      const int count = device != nullptr ? std::min(device->ActuatorAxes(), HapticEffect::kMaxAxes) : 0;
      if (level < 3 || count <= 0) continue;
      HapticEffect e;
      e.kind = HapticKind::kSpring;
      e.axisCount = count;
      for (int i = 0; i < count; ++i) {
        const AxisSpring& spring = file.springs[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
        e.axes[static_cast<std::size_t>(i)] = i;
        e.directions[static_cast<std::size_t>(i)] = i == 0 ? 1 : 0;
        e.conditions[static_cast<std::size_t>(i)] = {0, Units(spring.coefficientPos.value), Units(spring.coefficientNeg.value),
                                                     Units(spring.saturationPos.value), Units(spring.saturationNeg.value), 0};
      }
      Prepare(kFirstSpring + c, c, e);
    }
    // With both the zero magnitude and the slope at 0 the strength would be 0 at any engine speed,
    // so the effect is not made at all. The brake vibration follows the same rule.
    if (file.ffbThrottleVibeFreqMult.value != 0.0f &&
        !(file.ffbThrottleVibeZeroMagnitude.value == 0.0f && file.ffbThrottleVibeSlope.value == 0.0f) &&
        throttle.slot >= 0 && level >= 4) {
      HapticEffect e = Describe(kThrottleRole);
      e.wave = Wave(file.ffbThrottleVibeWaveType.value);
      Prepare(kThrottleVibe, throttle.slot, e);
    }
    if (file.ffbBrakeVibeFreqMult.value != 0.0f &&
        !(file.ffbBrakeVibeZeroMagnitude.value == 0.0f && file.ffbBrakeVibeSlope.value == 0.0f) && brake.slot >= 0 &&
        level >= 3) {
      HapticEffect e = Describe(kBrakeRole);
      e.wave = Wave(file.ffbBrakeVibeWaveType.value);
      Prepare(kBrakeVibe, brake.slot, e);
    }
    // The jolt goes to the steering device when there is one, otherwise to the brake's. A pad uses
    // both motors for twice as long. A wheel uses the steering axis, plus the brake axis when that
    // sits on the same device and is not shared, which lets Update give the impact a direction.
    if (file.ffbJoltMagnitude.value != 0.0f && (haveSteering || brake.slot >= 0) && level >= 2) {
      const bool pad = file.ffbDeviceType.value == kRumblePad;
      HapticEffect e;
      e.kind = HapticKind::kConstant;
      e.duration = pad ? 300000 : 150000;
      e.attackLevel = 10000;
      e.fadeTime = 100000;
      int slot = brake.slot;
      if (pad && haveSteering) {
        e.axisCount = 2;
        e.axes = {0, 1};
        e.directions = {1, 1};
        slot = steering.slot;
      } else if (haveSteering) {
        e = [&] {
          HapticEffect jolt = e;
          jolt.axes[0] = steering.axis;
          jolt.directions[0] = 1;
          if (brake.slot >= 0 && file.ffbBrakeFXOnSteerAxis.value == 0 && brake.slot == steering.slot) {
            jolt.axisCount = 2;
            jolt.axes[1] = brake.axis;
            jolt.directions[1] = 1;
          }
          return jolt;
        }();
        slot = steering.slot;
      } else {
        e.axes[0] = brake.axis;
        e.directions[0] = 1;
      }
      Prepare(kJolt, slot, e);
    }
    if (file.ffbRumbleStripMagnitude.value != 0.0f && level >= 2 && haveSteering) {
      HapticEffect e = Describe(kSteeringRole);
      e.wave = Wave(file.ffbRumbleStripWaveType.value);
      Prepare(kRumble, steering.slot, e);
    }
  }
  StartEffects();
  // A frequency multiplier of 0 leaves its vibration off (no period base).
  const float multipliers[4] = {file.ffbSteerVibeFreqMult.value, file.ffbThrottleVibeFreqMult.value,
                                file.ffbBrakeVibeFreqMult.value, file.ffbRumbleStripFreqMult.value};
  // A multiplier of 2 halves the period: the base becomes 3141592.75, and a speed of 50 then gives
  // 62831 µs.
  for (int i = 0; i < 4; ++i)
    periodBase[static_cast<std::size_t>(i)] = multipliers[i] != 0.0f ? kTwoPiMillion / multipliers[i] : 0.0f;
  rumbleOn = rumbleWasOn = false;
  actuatorsOff = false;
  // The effects are new, so what was sent to the former ones must not hold back the first updates.
  sent_ = {};
}

void ForceFeedback::StartEffects() {
  const ControllerFile& file = owner_.Controller();
  // Gain and autocentring belong to the device, not the effect, so they are set once per slot.
  // When switching autocentring off fails, the slot stays unready and its next effect tries again.
  std::array<bool, kControllerCount> prepared{};
  for (int k = 0; k < kEffectCount; ++k) {
    EffectState& effect = effects[static_cast<std::size_t>(k)];
    if (effect.slot < 0) continue;
    platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(effect.slot)].haptic.get();
    if (device == nullptr) continue;
    effect.id = device->Create(effect.params);
    if (effect.id < 0) continue;
    auto& ready = prepared[static_cast<std::size_t>(effect.slot)];
    if (!ready) {
      device->SetGain(static_cast<int>(file.ffbGain.value * kFullScale));
      ready = device->SetAutocentreOff();
    }
    // The effect keeps its id but is not marked started, so Update leaves it alone.
    if (!ready) continue;
    // The jolt plays on demand; everything else plays endlessly.
    effect.started = k == kJolt || device->Start(effect.id, HapticEffect::kInfinite);
    created = true;
  }
}

void ForceFeedback::SetActuators(bool on) {
  // Roles often share a slot; this switches each device once.
  std::array<bool, kControllerCount> done{};
  for (const Role& role : roles) {
    if (role.slot < 0 || done[static_cast<std::size_t>(role.slot)]) continue;
    done[static_cast<std::size_t>(role.slot)] = true;
    if (platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(role.slot)].haptic.get()) device->SetActuators(on);
  }
}

// Sends new parameters only when they differ enough from the last accepted ones. A change of
// magnitude alone does not count unless it falls to 0 or the threshold is 0. forceChange says
// whether a moved offset is a reason to send. The effect must be live, as its slot is used
// unchecked.
void ForceFeedback::SendPeriodic(int k, std::uint32_t magnitude, std::int32_t offset, std::uint32_t period,
                                 float thresholdSetting, bool forceChange) {
  EffectState& effect = effects[static_cast<std::size_t>(k)];
  HapticEffect& last = sent_[static_cast<std::size_t>(k)];
  // While paused the effect is flattened, and sent whatever the threshold says.
  if (actuatorsOff) {
    magnitude = 0;
    offset = 0;
    period = 1;
  }
  // The threshold is a fraction of the full range.
  const double threshold = static_cast<double>(thresholdSetting) * kFullScale;
  // With a threshold of 0.05 the limit is 500: going from a period of 20000 to 20400 is held back,
  // to 20600 is sent.
  const bool periodMoved = std::fabs(static_cast<double>(period) - last.period) > threshold;
  const bool forceMoved = forceChange && std::fabs(static_cast<double>(offset) - last.offset) > threshold;
  const bool silenced = magnitude == 0 && last.magnitude != 0;
  if (!(periodMoved || forceMoved || silenced || thresholdSetting == 0.0f || actuatorsOff)) return;
  effect.params.magnitude = magnitude;
  effect.params.offset = offset;
  effect.params.period = period;
  platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(effect.slot)].haptic.get();
  // Remembered only on success, so after a failed update the next frame still compares with what
  // the device really plays.
  if (device != nullptr && device->Update(effect.id, effect.params)) last = effect.params;
}

// Answers the steering force in device units, -10000 to 10000. Update calls it only with a nonzero
// input maximum and exponent, which the division by inputMax relies on. lastForce and appliedForce
// carry over from frame to frame, so it should run once per frame.
float ForceFeedback::SteeringForce(const FeedbackReadings& car, const Frame& frame, double grip, bool assisted) {
  const ControllerFile& file = owner_.Controller();
  const double inputMax = file.ffbSteerForceInputMax.value;
  if (assisted) {
    const double a = Clamp(car.assistSteering, -1.0, 1.0);
    // The root makes small assist angles count more: 0.25 gives (1 + 0.5) / 2 = 0.75, where 0.5 is
    // straight ahead.
    const double target = (1.0 + (a > 0 ? 1.0 : a < 0 ? -1.0 : 0.0) * std::sqrt(std::fabs(a))) / 2.0;
    const float left = owner_.controls[kSteerLeftControl].value;
    // The two axis halves merge into one position from 0 to 1: left 0.4 gives 0.3, right 0.4 gives
    // 0.7.
    const double wheel = left > 0.0f ? 0.5 * (1.0 - left) : 0.5 + 0.5 * owner_.controls[kSteerRightControl].value;
    // The force follows the gap between wheel and target: 0.7 against 0.75 gives -1000, held to
    // half of full scale. This path skips the prediction, the fade and the plugins.
    double force = Clamp((wheel - target) * 20000.0, -5000.0, 5000.0);
    if (inputMax < 0.0) force = -force;
    return static_cast<float>(force);
  }
  const double W = grip * file.ffbSteerForceGripWeight.value;
  double y = 0.0;
  // Each front wheel that counts adds half its grip, so with one wheel out the result is at most
  // half as large.
  for (int i = 0; i < 2; ++i)
    if (car.wheelCounts[static_cast<std::size_t>(i)]) y += 0.5 * car.frontGrip[static_cast<std::size_t>(i)];
  const double gripFunction = file.ffbSteerForceGripFunction.value;
  if (gripFunction != 1.0) y = std::pow(std::max(y, 0.0), gripFunction);
  const double G = ((0.2 - y) * file.ffbSteerFrontGripFract.value + 1.0) * W;
  // M is 1 - G * (1 - y): full grip leaves the force whole and lost grip takes away up to G. With
  // W = 0.5 and y = 0.2, G is 0.5 and M is 0.6.
  const double M = 1.0 - G + y * G;
  const double f0 = car.steeringTorque * M / inputMax;
  const double e = file.ffbSteerForceExponent.value;
  const double magnitude = std::fabs(f0);
  // The exponent works on the size alone, because a fractional power of a negative number is NaN;
  // the sign comes back reversed below. With exponent 0.5 an f0 of 0.25 gives -0.5.
  double g = e == 0.5 ? std::sqrt(magnitude) : e == 2.0 ? magnitude * magnitude : std::pow(magnitude, e);
  if (f0 > 0.0) g = -g;
  const double force = g * M * file.ffbSteerForceOutputMax.value;
  // Prediction, then a limit on the change per frame.
  const double dt = std::max(frame.frameTime, 0.001);
  double V = force + (force - lastForce) / dt * file.ffbSteerForcePrediction.value;
  lastForce = static_cast<float>(force);
  V = Clamp(V, -1.0, 1.0);
  // The allowed step grows with the gap: a gap of 0.5, a maximum change of 10 and 0.01 s give (5 +
  // 2) * 0.01 = 0.07.
  const double step = (std::fabs(V - appliedForce) * file.ffbSteerForceMaxChange.value + 2.0) * dt;
  V = Clamp(V, appliedForce - step, appliedForce + step);
  // Stored before the fade and the plugins, so the next frame's limit works from the force without
  // them.
  appliedForce = static_cast<float>(V);
  // Near the position where the car's force vanishes the force fades out.
  HWInput::SteeringAxisPlace place;
  double S = 0.0;
  if (owner_.FindSteeringAxis(place)) {
    SteeringAxisBinding binding;
    binding.steeringAxis = true;
    binding.sign = place.sign;
    binding.deflection = owner_.slots[static_cast<std::size_t>(place.slot)].value[static_cast<std::size_t>(place.axis)];
    S = std::fabs(Linked<PlayerCarFeedback>().SteeringFeedback(binding));
  }
  const double N = file.ffbSteerForceNeutralRange.value;
  const double pi = std::numbers::pi;
  // With N = 0 neither comparison holds and the division by N is not reached. At S = N / 2, c1 is
  // 0.5 and c2 about 0.38; c1 is full at N, c2 at 2N. The neutral function setting blends them, 0
  // taking c1 and 1 taking c2.
  const double c1 = S < N ? (1.0 - std::cos(pi * S / N)) / 2.0 : 1.0;
  const double c2 = S < 2.0 * N ? std::sin(pi * S / (4.0 * N)) : 1.0;
  V *= c1 + (c2 - c1) * file.ffbSteerForceNeutralFunction.value;
  // Hardware plugins may scale the force; an answer that is no number is ignored.
  InputPlugins& plugins = Linked<InputPlugins>();
  for (std::size_t p = 0; p < plugins.Count(); ++p) {
    PluginObject* plugin = plugins.Object(p);
    float factor = 1.0f;
    // Plugins act in turn, so each is offered a force that already holds the answers of those
    // before it.
    const float offered = static_cast<float>(V * inputMax);
    if (plugin != nullptr && plugin->ForceFeedbackOverride(factor, offered) && std::isfinite(factor))
      V = static_cast<double>(factor) * offered;
  }
  // Anything not finite becomes 0, since the caller casts the result to an integer.
  return static_cast<float>(Clamp(std::isfinite(V) ? V : 0.0, -1.0, 1.0) * kFullScale);
}

void ForceFeedback::Update(const FeedbackReadings& car, const Frame& frame) {
  if (!created) return;
  const ControllerFile& file = owner_.Controller();
  const bool pad = file.ffbDeviceType.value == kRumblePad;
  // 1. Pause.
  if (!frame.paused && actuatorsOff) {
    // The flag makes this run on the change only, not in every frame.
    SetActuators(true);
    actuatorsOff = false;
  } else if (frame.paused && !actuatorsOff) {
    SetActuators(false);
    actuatorsOff = true;
  }
  // 2. Readings.
  const auto spin = [&car](int i) { return std::fabs(car.wheelSpin[static_cast<std::size_t>(i)]); };
  // Front spin comes from wheel 1, with wheel 0 as the stand-by when wheel 1 does not count; with
  // neither it is 0, which silences the vibrations based on it.
  const double F = car.wheelCounts[1] ? spin(1) : car.wheelCounts[0] ? spin(0) : 0.0;
  const double R = std::max(spin(2), spin(3));
  const bool assisted = car.assisted;
  const bool mimic = file.mimicSteering.value != 0;
  // With the assist steering and mimicry off, the driver gets no force or vibration from the car.
  const bool quiet = assisted && !mimic;
  // 3. Surfaces.
  rumbleOn = roughOn = false;
  surfaceSum = 0;
  double grip = 0.2;
  double pull = 0.0;
  for (int i = 0; i < 4; ++i) {
    const std::int32_t surface = car.surface[static_cast<std::size_t>(i)];
    if (surface == 0) continue;
    surfaceSum += surface;
    // Only the front wheels on dry or wet road add grip: with a factor of 0.4 it goes from 0.2 to
    // 1.0 when both are on it.
    if ((surface == kDry || surface == kWet) && i < 2) grip += file.ffbSteerForceGripFactor.value;
    if (surface == kDirt || surface == kGravel) roughOn = true;
    if (surface == kRumbleStrip) {
      rumbleOn = true;
      pull += kPull[i];
    }
  }
  if (assisted) {
    pull = 0.0;
    if (!mimic) rumbleOn = roughOn = false;
  }
  const auto live = [this](int k) {
    const EffectState& e = effects[static_cast<std::size_t>(k)];
    return e.started && e.id >= 0;
  };
  // Effect 0: steering force and vibration.
  if (live(kSteer)) {
    float force = 0.0f;
    if (file.ffbSteerForceInputMax.value != 0.0f && file.ffbSteerForceExponent.value != 0.0f && !quiet)
      force = SteeringForce(car, frame, grip, assisted);
    std::uint32_t period = kQuietPeriod;
    std::uint32_t magnitude = 0;
    if (F > 0.0 && periodBase[0] != 0.0f && file.ffbEffectsLevel.value >= 4 && !quiet) {
      const std::int64_t p = Period(periodBase[0], F);
      // Too slow a spin gives too long a period and no vibration: with a multiplier of 1 that
      // happens below about 3.14 rad/s.
      if (p >= 1 && p <= kLongestPeriod) {
        period = static_cast<std::uint32_t>(p);
        magnitude = static_cast<std::uint32_t>(Clamp<std::int64_t>(
            static_cast<std::int64_t>(kFullScale * file.ffbSteerVibeZeroMagnitude.value + file.ffbSteerVibeSlope.value * F), 0, 10000));
      }
    }
    // One periodic effect carries both parts: the steering force is its offset and the vibration
    // swings around it.
    SendPeriodic(kSteer, magnitude, static_cast<std::int32_t>(force), period, file.ffbSteerUpdateThreshold.value, true);
  }
  // Effect 6: engine vibration.
  if (live(kThrottleVibe)) {
    const double E = car.engineSpeed;
    const Role& throttle = roles[kThrottleRole];
    const Role& brake = roles[kBrakeRole];
    // Two vibrations on one axis would mix, so the engine's gives way while the brake's can play
    // there.
    const bool brakeShares = live(kBrakeVibe) && brake.slot == throttle.slot && brake.axis == throttle.axis;
    std::uint32_t magnitude = 0, period = kQuietPeriod;
    std::int32_t offset = 0;
    if (!(E <= 0.0 || actuatorsOff || quiet || (car.brake > 0.0 && R != 0.0 && brakeShares))) {
      if (pad) {
        // On a pad the engine works through the offset. The scale starts at 400, so an engine
        // speed of 1850 gives 9999 and anything up to 400 gives 0.
        const auto value = std::max<std::int64_t>(0, static_cast<std::int64_t>((E - 400.0) * 6.896551609));
        offset = static_cast<std::int32_t>(Clamp<double>(static_cast<double>(value) * file.ffbThrottleVibeZeroMagnitude.value, -10000.0, 10000.0));
        period = static_cast<std::uint32_t>(std::min<std::int64_t>(value, 0xFFFFFFFF));
      } else {
        const std::int64_t p = std::llabs(Period(periodBase[1], E));
        if (p != 0 && p <= kQuietPeriod) {
          period = static_cast<std::uint32_t>(p);
          magnitude = static_cast<std::uint32_t>(Clamp<std::int64_t>(
              static_cast<std::int64_t>(file.ffbThrottleVibeSlope.value * E + kFullScale * file.ffbThrottleVibeZeroMagnitude.value), 0, 10000));
        }
      }
    }
    // A moved offset alone is no reason to send; on a pad the period comes from the same value and
    // moves with it.
    SendPeriodic(kThrottleVibe, magnitude, offset, period, file.ffbThrottleVibeUpdateThresh.value, false);
  }
  // Effect 7: brake vibration.
  if (live(kBrakeVibe)) {
    const double B = car.brake;
    std::uint32_t magnitude = 0, period = kQuietPeriod;
    if (!(B <= 0.0 || R == 0.0 || actuatorsOff || quiet)) {
      const std::int64_t p = std::llabs(Period(periodBase[2], R));
      if (p != 0 && p <= kLongestPeriod) {
        period = static_cast<std::uint32_t>(p);
        // Braking scales the slope only: slope 0.5, brake 0.5 and zero magnitude 0.25 give 5000.
        magnitude = static_cast<std::uint32_t>(Clamp<std::int64_t>(
            static_cast<std::int64_t>((file.ffbBrakeVibeSlope.value * B + file.ffbBrakeVibeZeroMagnitude.value) * kFullScale), 0, 10000));
      }
    }
    SendPeriodic(kBrakeVibe, magnitude, 0, period, file.ffbBrakeVibeUpdateThresh.value, false);
  }
  // Effect 8: a jolt for the impacts since the last frame.
  if (live(kJolt) && !assisted && !actuatorsOff) {
    if (pad && surfaceSum != lastSurfaceSum) {
      const std::int32_t previous = lastSurfaceSum;
      lastSurfaceSum = surfaceSum;
      // On a pad a change in the sum of surface codes is felt as a bump growing with spin: 30 adds
      // 4000. A previous sum of 0, with no surface under any wheel, adds none.
      if (previous != 0) joltImpulse[0] += F * 40000.0 / 300.0;
    }
    const double length = std::sqrt(joltImpulse[0] * joltImpulse[0] + joltImpulse[1] * joltImpulse[1] + joltImpulse[2] * joltImpulse[2]);
    if (length > 0.0) {
      EffectState& jolt = effects[kJolt];
      jolt.params.directions[0] = 1;
      jolt.params.directions[1] = 1;
      const Role& steering = roles[kSteeringRole];
      const Role& brake = roles[kBrakeRole];
      if (!pad && steering.slot >= 0 && brake.slot == steering.slot && file.ffbBrakeFXOnSteerAxis.value == 0 && car.hasBody) {
        const auto& m = car.orientation;
        // Multiplying by the transposed orientation turns the impulse into the car's own axes; its
        // first component steers the steering axis and its negated third the brake axis.
        const double localX = m[0] * joltImpulse[0] + m[3] * joltImpulse[1] + m[6] * joltImpulse[2];
        const double localZ = m[2] * joltImpulse[0] + m[5] * joltImpulse[1] + m[8] * joltImpulse[2];
        jolt.params.directions[0] = static_cast<std::int32_t>(Clamp(localX, -1e9, 1e9));
        jolt.params.directions[1] = static_cast<std::int32_t>(Clamp(-localZ, -1e9, 1e9));
      }
      // A length of 40000 with magnitude 1 gives a level of 4000.
      jolt.params.level = static_cast<std::int32_t>(Clamp(length * file.ffbJoltMagnitude.value * 0.1, -10000.0, 10000.0));
      platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(jolt.slot)].haptic.get();
      if (device != nullptr && device->Update(jolt.id, jolt.params)) device->Start(jolt.id, 1);
    }
  }
  // Effect 9: rumble strips.
  if (live(kRumble)) {
    const bool play = (pad ? (rumbleOn || roughOn) : rumbleOn) && !quiet && F > 0.0;
    EffectState& rumble = effects[kRumble];
    if (play) {
      std::uint32_t magnitude = 0, period = kQuietPeriod;
      std::int32_t offset = 0;
      const float strip = file.ffbRumbleStripMagnitude.value;
      if (!pad) {
        const std::int64_t p = Period(periodBase[3], F);
        if (p != 0 && p <= kLongestPeriod) {
          period = static_cast<std::uint32_t>(p);
          magnitude = static_cast<std::uint32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(strip * kFullScale), 10000));
          // Pulls to the strip's side by the magnitude sent before: none in the first frame on it.
          offset = static_cast<std::int32_t>(Clamp(pull * sent_[kRumble].magnitude * file.ffbRumbleStripPullFactor.value, -10000.0, 10000.0));
        }
      } else {
        const double s = F / 300.0;
        if (rumbleOn) {
          // At spin 150 and strip magnitude 0.5, s is 0.5, the offset 2500 and the period 5000. On
          // dirt or gravel the same values give an offset of 2000 and a magnitude of 1500.
          offset = static_cast<std::int32_t>(Clamp(s * strip * kFullScale, -10000.0, 10000.0));
          period = static_cast<std::uint32_t>(s * kFullScale);
        } else {
          const double rough = Clamp(s * strip * 8000.0, -10000.0, 10000.0);
          offset = static_cast<std::int32_t>(rough);
          magnitude = static_cast<std::uint32_t>(std::max(0.0, 0.75 * rough));
          const std::int64_t p = Period(2.0f * periodBase[3], F);
          period = static_cast<std::uint32_t>(std::max<std::int64_t>(p, 0));
        }
      }
      // First frame on the strip: the parameters go out whatever the threshold, and the effect is
      // started, because leaving a strip stops it.
      if (!rumbleWasOn && !roughWasOn) {
        rumble.params.magnitude = actuatorsOff ? 0 : magnitude;
        rumble.params.offset = actuatorsOff ? 0 : offset;
        rumble.params.period = actuatorsOff ? 1 : period;
        platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(rumble.slot)].haptic.get();
        if (device != nullptr && device->Update(rumble.id, rumble.params)) {
          sent_[kRumble] = rumble.params;
          device->Start(rumble.id, HapticEffect::kInfinite);
        }
      } else {
        SendPeriodic(kRumble, magnitude, offset, period, file.ffbRumbleStripUpdateThresh.value, true);
      }
      rumbleWasOn = rumbleOn;
      roughWasOn = roughOn;
    } else if (rumbleWasOn || roughWasOn) {
      // Clearing the flags makes the stop happen once and sends the next contact through the
      // starting branch again.
      rumbleOn = rumbleWasOn = roughOn = roughWasOn = false;
      if (platform::HapticDevice* device = owner_.slots[static_cast<std::size_t>(rumble.slot)].haptic.get()) device->Stop(rumble.id);
    }
  }
  // Cleared even when no jolt was played, so impacts from a pause or an assisted stretch are not
  // felt afterwards.
  joltImpulse = {};
}
