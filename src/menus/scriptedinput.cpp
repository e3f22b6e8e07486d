#include "menus/scriptedinput.h"

#include <algorithm>

#include "foundation/base/link.h"
#include "profile/playerfile/controllerfile.h"
#include "profile/playerfile/playerfilelinks.h"

void ScriptedInput::GetInputsAt(double stepLength, PlayerInputs& out, double endTime) {
  const auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), endTime,
                                      [](double t, const Keyframe& k) { return t < k.time; });
  if (after == keyframes_.begin()) {
    VehicleInput::GetInputsAt(stepLength, out, endTime);
    return;
  }
  out = std::prev(after)->inputs;
}

void ScriptedInput::Add(const Keyframe& keyframe) {
  const auto at = std::lower_bound(keyframes_.begin(), keyframes_.end(), keyframe.time,
                                   [](const Keyframe& k, double t) { return k.time < t; });
  if (at != keyframes_.end() && at->time == keyframe.time) {
    *at = keyframe;
    return;
  }
  keyframes_.insert(at, keyframe);
}

ControllerSettings ScriptedInput::Settings() {
  ControllerSettings settings;
  const ControllerFile& controller = Linked<PlayerFileLinks>().Controller();
  settings.speedSensitiveSteering = controller.speedSensitiveSteering.value;
  settings.steerRatioSpeed = controller.steerRatioSpeed.value;
  return settings;
}
