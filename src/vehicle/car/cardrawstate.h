#pragma once
// What a car shows this frame: its pose at the frame's time, lights and
// gear, the drawn wheels, the shadow under it, its opacity near the garage
// and the small body shake. The car fills it in its per-frame update and
// hands it to its graphics in one call.
#include <array>
#include <cstdint>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"

struct CarDrawState {
  struct Wheel {
    float travel = 0.0f;
    float rotation = 0.0f;  // radians, kept within +-8 turns
    float steering = 0.0f;
    float spin = 0.0f;
    Vector3 position;  // world, where it was last drawn
    bool drawn = false;
  };

  Vector3 position;
  Vector3 angles;
  Matrix3 orientation = Matrix3::Identity();
  float steering = 0.0f;
  std::int32_t gear = 0;
  bool brakeLights = false;
  bool reversingLight = false;
  bool pitLimiterLight = false;
  bool headlights = false;
  bool pitExitAllowed = false;
  std::array<Wheel, 4> wheels{};
  float shadow = 1.0f;
  float opacity = 1.0f;
  float pitchOffset = 0.0f;
  float rollOffset = 0.0f;
  // Remote and replayed cars: light levels and brake glows from the packed state.
  std::array<float, 3> lightLevels{};
  std::array<float, 4> brakeGlow{};
};
