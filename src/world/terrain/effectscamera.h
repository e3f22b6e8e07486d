#pragma once
// The active camera as the sparks see it: whether there is one, and how fast
// it moves (streaks are drawn along the motion relative to it). Reached by
// Linked<EffectsCamera>(); the plain form has no active camera.
#include "foundation/math/vector3.h"

class EffectsCamera {
 public:
  virtual ~EffectsCamera() = default;
  // False when no camera is active.
  virtual bool ActiveVelocity(Vector3& /*velocity*/) { return false; }
};
