#pragma once
// A float setting that is held inside a range after it was changed.

struct ClampedFloat {
  float value = 0.0f;

  // A value below low becomes low; otherwise a value above high becomes high.
  void Clamp(float low, float high) {
    if (value < low) {
      value = low;
    } else if (value > high) {
      value = high;
    }
  }
};
