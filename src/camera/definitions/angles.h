#pragma once
// Angle helpers of the cameras.
#include <cmath>
#include <numbers>

inline constexpr float kCameraPi = std::numbers::pi_v<float>;
inline constexpr float kCameraTwoPi = 2.0f * std::numbers::pi_v<float>;

// Brought into [-pi, pi] by at most one step of 2 pi.
inline float WrapOnce(float angle) {
  if (angle > kCameraPi) return angle - kCameraTwoPi;
  if (angle < -kCameraPi) return angle + kCameraTwoPi;
  return angle;
}

// Brought into [-pi, pi] by as many steps of 2 pi as it takes (a non-finite
// angle is returned as it is).
inline float WrapFully(float angle) {
  if (!std::isfinite(angle)) return angle;
  return WrapOnce(std::remainder(angle, kCameraTwoPi));
}

// The smoothing fraction after n sub-steps of x := x + w (1 - x), stopping
// once it passes 1.
inline float SmoothingFraction(int steps, float w) {
  float x = 0.0f;
  for (int i = 0; i < steps; ++i) {
    x += w * (1.0f - x);
    if (x > 1.0f) break;
  }
  return x;
}

// The sub-steps a time step is cut into: round(|dt| x 512) + 1, bounded so
// that an absurd step cannot spin the loop for long.
inline int SmoothingSteps(float dt) {
  const float scaled = std::fabs(dt) * 512.0f;
  if (!(scaled < 65536.0f)) return 65537;
  return static_cast<int>(std::lround(scaled)) + 1;
}
