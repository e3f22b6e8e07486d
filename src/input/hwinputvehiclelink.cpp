/*
 * Answers the vehicles' questions by passing them to HWInput, translating control names into
 * indices and DriverInputs into PlayerInputs. Scripted sources, where set, are asked first:
 * keyframes can replace a whole step's inputs, and fired can press a single control. Knocks held
 * in impactForce and impactTorque wait until UpdateForceFeedback hands them over and clears them.
 */
#include "input/hwinputvehiclelink.h"

#include <cstring>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "input/hwinput.h"

namespace {

constexpr int kNeutralControl = 6;
constexpr int kBoostControl = 22;

}  // namespace

// Compares display names exactly, case included, and returns the first match. A null or unknown
// name gives -1, which must not be used as an index.
int HWInputVehicleLink::ControlIndex(const char* name) {
  if (name == nullptr) return -1;
  for (int index = 0; index < kControlCount; ++index) {
    const char* known = ControlTable()[static_cast<std::size_t>(index)].displayName;
    if (known != nullptr && std::strcmp(known, name) == 0) return index;
  }
  return -1;
}

void HWInputVehicleLink::GetInputsAt(double stepLength, PlayerInputs& out, double endTime) {
  // When keyframes answers, HWInput is not asked, so its ramps do not advance for this step.
  if (keyframes && keyframes(endTime, out)) return;
  DriverInputs in;
  input_.GetInputsAt(static_cast<float>(stepLength), in, endTime);
  out = PlayerInputs{};
  out.steering = in.steering;
  out.throttle = in.throttle;
  out.brake = in.brake;
  out.clutch = in.clutch;
  out.handbrake = in.handbrake;
  out.gear = in.gearRequest;
  out.launchControl = in.launchControl != 0;
  out.shiftUp = in.shiftUp != 0;
  out.shiftDown = in.shiftDown != 0;
  out.neutral = in.neutral != 0;
  out.tcOverride = in.tcOverride != 0;
  // Boost comes from the control's current press, not from the sample at endTime like the others.
  out.boost = input_.IsControlPressed(kBoostControl);
}

ControllerSettings HWInputVehicleLink::Settings() {
  const ControllerFile& file = input_.Controller();
  ControllerSettings settings;
  settings.autoReverse = file.autoReverse.value != 0;
  settings.alternateNeutral = file.alternateNeutralActivation.value != 0;
  settings.neutralBound = file.bindings[kNeutralControl].value.IsBound();
  settings.steerRatioSpeed = file.steerRatioSpeed.value;
  settings.speedSensitiveSteering = file.speedSensitiveSteering.value;
  return settings;
}

double HWInputVehicleLink::SteeringAxisCurve(double position) { return input_.SteeringAxisCurve(position); }

std::string HWInputVehicleLink::BindingName(int control) { return input_.ControlBindingName(control); }

bool HWInputVehicleLink::HeadlightsBound() {
  const int control = ControlIndex("Headlights");
  // The check for -1 must come first, since the index is cast to an unsigned type.
  return control >= 0 && input_.Controller().bindings[static_cast<std::size_t>(control)].value.IsBound();
}

std::string HWInputVehicleLink::SpeedLimiterBinding() { return BindingName(ControlIndex("Speed Limiter")); }

std::string HWInputVehicleLink::HeadlightsBinding() { return BindingName(ControlIndex("Headlights")); }

// A scripted press wins; otherwise the named control's own press decides, with -1 passed on for an
// unknown name.
bool HWInputVehicleLink::ControlFired(const char* control) {
  if (fired && fired(control)) return true;
  return input_.IsControlPressed(ControlIndex(control));
}

bool HWInputVehicleLink::ControlHeld(const char* control) { return input_.IsControlHeld(ControlIndex(control)); }

bool HWInputVehicleLink::KeyHeld(std::int32_t code) { return input_.IsKeyDown(code); }

float HWInputVehicleLink::ForceFeedbackResetInterval() { return input_.Controller().resetFFBTime.value; }

void HWInputVehicleLink::SetUpForceFeedback() { input_.SetupForceFeedback(); }

// The knocks go over before the update so that this frame's effects can take them in.
void HWInputVehicleLink::UpdateForceFeedback() {
  FeedbackReadings car;
  Linked<PlayerCarFeedback>().Read(car);
  // The knocks since the last update become the jolt, once.
  input_.forceFeedback.AddImpulse({impactForce.x, impactForce.y, impactForce.z},
                                  {impactTorque.x, impactTorque.y, impactTorque.z});
  impactForce = Vector3d{};
  impactTorque = Vector3d{};
  ForceFeedback::Frame frame;
  frame.paused = game.paused;
  frame.frameTime = Linked<VidManService>().FrameTime();
  input_.UpdateForceFeedback(car, frame);
}
