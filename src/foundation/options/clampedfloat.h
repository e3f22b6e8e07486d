#pragma once
// A float setting that is held inside a range after it was changed.

struct ClampedFloat {
  float value = 0.0f;

  // Pulls the value into [low, high]; the low bound is checked first.
  void Clamp(float low, float high) {
    if (value < low) {
      value = low;
    } else if (value > high) {
      value = high;
    }
  }
};
