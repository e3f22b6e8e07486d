#pragma once
// The cockpit's shake: how far the driver's eye moves and turns for a car
// going at a speed, from the six phases the track effects advance.
#include <array>

#include "foundation/math/vector3.h"

struct CockpitShake {
  Vector3 offset;    // added to the eye's position
  Vector3 rotation;  // axis times angle (radians) turning the eye
};

struct CockpitShakeSettings {
  float magnitude = 0.0f;       // the car's own strength
  float positionMult = 0.2f;    // the player's position multiplier
  float orientationMult = 0.28f;  // the player's orientation multiplier
};

// Grows with the square of the speed; nothing at rest.
CockpitShake ComputeCockpitShake(const Vector3& velocity, const CockpitShakeSettings& settings,
                                 const std::array<float, 6>& phases);
