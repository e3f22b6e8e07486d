#pragma once
// PitAnimItem: one animated item of the steward's pit area, its animation
// and where it stands in the loop.
#include <cstdint>

#include "vehicle/triggers/pitanimation.h"

class PitAnimItem {
 public:
  PitAnimItem();
  ~PitAnimItem();
  PitAnimItem(PitAnimItem&&) = default;
  PitAnimItem& operator=(PitAnimItem&&) = default;
  PitAnimItem(const PitAnimItem&) = delete;
  PitAnimItem& operator=(const PitAnimItem&) = delete;

  std::int32_t flags = 0;
  PitAnimation animation;
  float period = 0.0f;  // s, the length of the loop
  float time = 0.0f;    // s into the loop
};
