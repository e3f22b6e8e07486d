#include "menus/scriptedinput.h"

#include <algorithm>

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
