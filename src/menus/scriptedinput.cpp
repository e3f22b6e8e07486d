/*
 * Keeps keyframes sorted by time, one per time, so lookups can use binary search; fired presses
 * wait in a plain list.
 */
#include "menus/scriptedinput.h"

#include <algorithm>

bool ScriptedInput::InputsAt(double endTime, PlayerInputs& out) const {
  if (keyframes_.empty()) return false;
  // Finds the first keyframe later than endTime; the one before it applies. With keyframes at 1
  // and 3, time 3 gives the second.
  const auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), endTime,
                                      [](double t, const Keyframe& k) { return t < k.time; });
  out = after == keyframes_.begin() ? PlayerInputs{} : std::prev(after)->inputs;
  return true;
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

bool ScriptedInput::ControlFired(const char* control) {
  if (control == nullptr) return false;
  const auto at = std::find(fired_.begin(), fired_.end(), control);
  if (at == fired_.end()) return false;
  // Erases one entry, so two presses answer true twice.
  fired_.erase(at);
  return true;
}
