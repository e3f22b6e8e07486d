#pragma once
// PitAnimation: a looped keyframe animation of pit-area scene objects (the
// pit crew at work): its own scene instance, which places it, the objects it
// moves, and keyframes that hold an object at a pose over a span of the loop.
#include <cstdint>
#include <vector>

struct Instance;

struct PitKeyframe {
  float start = 0.0f;  // s into the loop; the frame holds until `end`
  float end = 0.0f;
  std::int32_t target = 0;  // index into the targets
  float pose[6] = {};       // position and Euler angles
};

class PitAnimation {
 public:
  // Puts every target whose keyframe spans the time at that keyframe's pose.
  void SetTime(float time);
  // Forgets the instance, the targets and the keyframes.
  void Release();

  Instance* instance = nullptr;
  std::vector<Instance*> targets;
  std::vector<PitKeyframe> keyframes;
};
