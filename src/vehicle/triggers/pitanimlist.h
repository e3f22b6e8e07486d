#pragma once
// PitAnimList: the steward's animated pit-area items, stepped every frame.
// Only items within 32 m of the camera move; the others keep their place in
// the loop.
#include <vector>

#include "vehicle/triggers/pitanimitem.h"

class PitAnimList {
 public:
  static constexpr float kNearSquared = 32.0f * 32.0f;

  // Steps the items near the camera by the frame time (s); the loop wraps
  // once per step.
  void Update(float dt);

  std::vector<PitAnimItem> items;
};
