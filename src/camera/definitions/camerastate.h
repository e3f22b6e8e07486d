#pragma once
// The adjustable part of a camera, kept by the replay studio with each clip:
// the camera's kind, the size of what follows, and for an onboard camera ten
// floats (position offset, orientation offset, smoothed angles, radius).
#include <array>
#include <cstdint>

struct CameraState {
  static constexpr std::int32_t kLocalSize = 40;

  std::int32_t kind = 0;
  std::int32_t size = 0;
  std::array<float, 10> values{};
};
static_assert(sizeof(CameraState) == 48);
