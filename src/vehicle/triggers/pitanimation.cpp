/*
 * Poses scene objects from the keyframes that span a given loop time, without blending between
 * frames.
 */
#include "vehicle/triggers/pitanimation.h"

#include "engine/instances/instancepose.h"

void PitAnimation::SetTime(float time) {
  for (const PitKeyframe& frame : keyframes) {
    if (!(frame.start <= time && time < frame.end)) continue;
    if (frame.target < 0 || frame.target >= static_cast<std::int32_t>(targets.size())) continue;
    Instance* target = targets[static_cast<std::size_t>(frame.target)];
    if (target == nullptr) continue;
    const float* p = frame.pose;
    // If two spans for one target overlap, the later keyframe in the list wins.
    SetInstancePose(*target, p[0], p[1], p[2], p[3], p[4], p[5]);
  }
}

void PitAnimation::Release() {
  instance = nullptr;
  targets.clear();
  keyframes.clear();
}
