#pragma once
// A rectangle of pixels as the device's copy and clear operations take it:
// left and top inclusive, right and bottom exclusive.
#include <cstdint>

struct DeviceRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
