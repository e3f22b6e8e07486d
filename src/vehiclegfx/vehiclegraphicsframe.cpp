// One frame of a car's drawing: the root follows the car, the tyres turn
// and steer with their wheels, the steering wheel turns, the lights switch
// (each change applied once) and the wipers sweep.
#include <algorithm>
#include <cmath>

#include "engine/animation/keyframeanimation.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectorops.h"
#include "foundation/base/link.h"
#include "profile/playerfile/controllerfile.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/playerfile/playerinputlinks.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/terrain/effectsrandom.h"

namespace {

// Beyond this (squared, metres) the onboard cameras leave a car's wheels be.
constexpr float kFrozenWheelsDistanceSquared = 160000.0f;
// The steering animation's time for straight hands, and the small inset
// that keeps full lock inside its last key.
constexpr float kArmsStraight = 1.0f;
constexpr float kArmsInset = 0.025f;
// The mean wetness above which a car's rain light flashes: from the low
// value up by a share of the span.
constexpr float kRainThresholdLow = 0.01f;
constexpr float kRainThresholdSpan = 0.14f;

void Pose(Instance* instance, const Vector3& at, const Vector3& angles) {
  if (instance != nullptr) SetInstancePose(*instance, at.x, at.y, at.z, angles.x, angles.y, angles.z);
}

void SetFrame(Instance* instance, std::int32_t frame) {
  if (instance != nullptr) SetTextureAnimFrame(*instance, frame, nullptr, 0);
}

// Alpha in the top byte over white.
std::uint32_t GlowColour(float level) {
  const auto alpha = static_cast<std::uint32_t>(std::clamp(level, 0.0f, 1.0f) * 254.0f + 0.5f);
  return (alpha << 24) | 0x00ffffffu;
}

// Euler angles (x, y, z) of a rotation matrix as the instances take them.
Vector3 InstanceAngles(const Matrix3& m) {
  if (std::fabs(m.m[1][2]) >= 1.0f)
    return {-std::asin(std::clamp(m.m[1][2], -1.0f, 1.0f)), std::atan2(-m.m[2][0], m.m[0][0]), 0.0f};
  return {-std::asin(m.m[1][2]), std::atan2(m.m[0][2], m.m[2][2]), std::atan2(m.m[1][0], m.m[1][1])};
}

}  // namespace

void VehicleGraphics::ComputeSteeringRotation() {
  // Half the range each way, in radians.
  constexpr float kHalfDegree = 0.008726646f;
  steeringPerUnit = static_cast<float>(Linked<PlayerInputLinks>().Controller().steeringWheelRange.value) * kHalfDegree;
}

void VehicleGraphics::Reset() {
  rainLightOn = false;
  SetFrame(rainLight, 0);
  // Each car lights up at its own wetness; drawn with the effects' own
  // cursor, so that a reset never moves the simulation's draws.
  rainLightThreshold = kRainThresholdLow + kRainThresholdSpan * EffectsUnit();
  tyresVisible = true;
  driverVisible = true;
  AttachAllParts();
  ResetDeformation();
  directionStates = {};
  ClearEffects();
  packedState = {};
  SetViewMode(viewMode, true);
  if (detailScale != 1.0f) SetDetailScale(1.0f);
  steering = 0.0f;
  backfireFrame = -1;
  SetArmSteeringTime(kArmsStraight);
}

void VehicleGraphics::SetArmSteeringTime(float time) {
  for (KeyframeAnimation* animation : armSteering) SetAnimationTime(animation, time);
}

void VehicleGraphics::Update(const CarDrawState& state, const FrameView& view) {
  if (root.instance == nullptr) return;
  Vector3 angles = state.angles;
  angles.x += state.pitchOffset;
  angles.z += state.rollOffset;
  SetPose(state.position, angles, state.orientation);
  UpdateInstancePose();
  FitReflectionPlane();
  if (view.viewedCar) CarryWorldReflection();
  if (view.cameraDistanceSquared < kFrozenWheelsDistanceSquared || !view.farCarsFrozen) {
    UpdateWheels(state);
    UpdateSuspensions(view);
    UpdateSteeringWheel(state, view);
    // The driver's hands follow the steering on the car being watched.
    if (driverVisible && view.viewedCar) SetArmSteeringTime(state.steering + kArmsStraight - kArmsInset);
  }
  UpdateRainLight(view);
  UpdateLights(state);
  UpdateBackfire(view.time);
  UpdateWipers(view.frameTime);
}

void VehicleGraphics::UpdateWheels(const CarDrawState& state) {
  for (std::int32_t n = 0; n < kWheelCount; ++n) {
    const auto at = static_cast<std::size_t>(n);
    const CarDrawState::Wheel& drawn = state.wheels[at];
    WheelGraphics& wheel = wheels[at];
    if (drawn.drawn) {
      SetWheelState(n, drawn.travel, drawn.rotation, drawn.steering);
      SetWheelSpinLevel(n, drawn.spin);
    }
    if (wheel.tyre.IsAttached()) Pose(wheel.tyre.instance, wheel.tyre.position, wheel.tyre.angles);
    if (wheel.spindle.IsAttached()) Pose(wheel.spindle.instance, wheel.spindle.position, wheel.spindle.angles);
    wheel.glowLevel = std::clamp(state.brakeGlow[at], 0.0f, 1.0f);
    if (wheel.glowMeshes[0] == nullptr || wheel.glowLevel == wheel.appliedGlowLevel) continue;
    wheel.appliedGlowLevel = wheel.glowLevel;
    for (Mesh* glow : wheel.glowMeshes)
      if (glow != nullptr) SetMeshVertexColor(*glow, GlowColour(wheel.glowLevel));
  }
  for (const AuxiliaryTyre& tyre : auxiliaryTyres) {
    if (tyre.instance == nullptr || tyre.wheel < 0 || tyre.wheel >= kWheelCount) continue;
    const WheelGraphics& wheel = wheels[static_cast<std::size_t>(tyre.wheel)];
    Pose(tyre.instance, wheel.tyre.position + tyre.offset, wheel.tyre.angles);
    std::int32_t shown = 0;
    std::int32_t rendered = 0;
    if (wheel.tyre.instance != nullptr) GetInstanceShown(*wheel.tyre.instance, &shown, &rendered);
    ShowInstance(*tyre.instance, shown, rendered, 1);
    SetFrame(tyre.instance, std::max(wheel.spinLevel, 0));
    ApplyTreadMaterials(*tyre.instance);
  }
}

void VehicleGraphics::UpdateSteeringWheel(const CarDrawState& state, const FrameView& view) {
  Instance* steeringWheel = named[kSteeringWheel];
  if (steeringWheel == nullptr) return;
  steering = state.steering;
  const std::int32_t setting = Linked<PlayerFileItems>().steeringWheel.value;
  const bool ownCockpit = view.localPlayer && viewMode == 1;
  const bool still = setting != 0 && ownCockpit;
  const Vector3 rotation = still ? Vector3{} : steeringAxis * (steeringPerUnit * state.steering);
  std::int32_t shown = 0;
  std::int32_t rendered = 0;
  GetInstanceShown(*steeringWheel, &shown, &rendered);
  if (setting == 2 && ownCockpit) {
    if (rendered != 0) ShowInstance(*steeringWheel, shown, 0, 0);
  } else if (rendered == 0) {
    ShowInstance(*steeringWheel, shown, 1, 0);
  }
  const Vector3 turned = InstanceAngles(Matrix3::FromRotationVector(rotation));
  SetInstanceOrientation(*steeringWheel, turned.x, turned.y, turned.z);
}

void VehicleGraphics::UpdateLights(const CarDrawState& state) {
  const auto brakeFrame = [&] { return state.brakeLights ? 2 : (state.headlights ? 1 : 0); };
  const auto setBrakeGlows = [&] {
    SetFrame(lights[kBrakeLightLeft], brakeFrame());
    SetFrame(lights[kBrakeLightRight], brakeFrame());
  };
  const std::uint8_t brake = state.brakeLights ? 1 : 0;
  const bool brakeLights = lights[kBrakeLightLeft] != nullptr && lights[kBrakeLightRight] != nullptr;
  if (brakeLights && brake != appliedLights.brake) {
    appliedLights.brake = brake;
    setBrakeGlows();
  }
  const std::uint8_t reverse = state.reversingLight ? 1 : 0;
  if (reverseLight != nullptr && reverse != appliedLights.reverse) {
    appliedLights.reverse = reverse;
    SetFrame(reverseLight, reverse);
  }
  const std::uint8_t head = state.headlights ? 1 : 0;
  const bool headlights = lights[kHeadlightLeft] != nullptr && lights[kHeadlightRight] != nullptr;
  if (headlights && head != appliedLights.head) {
    appliedLights.head = head;
    SetFrame(lights[kHeadlightLeft], head);
    SetFrame(lights[kHeadlightRight], head);
    if (brakeLights) setBrakeGlows();
    SwitchHeadlightProjector(state.headlights && owner_.shown);
  }
  // The warning light shows the pit limiter: on, its stages run again from
  // frame 1; off, they rest on their first frame.
  const std::uint8_t warning = state.pitLimiterLight ? 1 : 0;
  if (warningLight != nullptr && warning != appliedLights.warning) {
    appliedLights.warning = warning;
    if (warning != 0) {
      ClearInstanceStageOverride(*warningLight, nullptr, 0);
      SetFrame(warningLight, 1);
    } else {
      SetInstanceStageFrame(*warningLight, nullptr, 0);
    }
  }
}

void VehicleGraphics::SwitchHeadlightProjector(bool on) {
  headlightProjectorOn = on && headlightProjector != nullptr;
  if (headlightProjector == nullptr) return;
  if (headlightProjectorOn) {
    EnableProjector(*headlightProjector);
  } else {
    DisableProjector(*headlightProjector);
  }
}

void VehicleGraphics::UpdateRainLight(const FrameView& view) {
  // Each car's own flash period keeps two cars' lights out of step.
  constexpr double kOnPart = 0.335;
  const bool flashing = rainLightForced || view.rain > rainLightThreshold;
  const bool on = flashing && rainFlashPeriod > 0.0f &&
                  std::fmod(view.time, static_cast<double>(rainFlashPeriod)) < kOnPart;
  if (on == rainLightOn) return;
  rainLightOn = on;
  SetFrame(rainLight, on ? 1 : 0);
}

void VehicleGraphics::UpdateWipers(float frameTime) {
  // The rear wiper stays where it was loaded.
  for (std::size_t n = 0; n < 2; ++n) {
    Wiper& wiper = wipers[n];
    if (wiper.instance == nullptr) continue;
    const float rate = wiper.rates[wiper.mode == 1 ? 0 : 1];
    if (!(wiper.angles[1] > wiper.angle)) {
      wiper.angle = wiper.angles[1];
      wiper.direction = true;
    } else if (!(wiper.angles[0] < wiper.angle)) {
      wiper.angle = wiper.angles[0];
      wiper.direction = false;
    }
    wiper.angle += (wiper.direction ? -rate : rate) * frameTime;
    SetInstanceOrientation(*wiper.instance, 0.0f, wiper.angle, 0.0f);
  }
}
