#pragma once
// Reading a drawn picture at places in the world: the pixel a point of the
// scene lands on through a view, and a pixel's brightness (the sum of its
// three colour channels, 0..765) for lit-against-dark comparisons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/views/viewops.h"
#include "picturecompare.h"

inline int Brightness(std::uint32_t argb) {
  return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
}

// The pixel under `point` as `view` sees it; a point off the picture fails
// the test and reads the nearest edge pixel.
inline std::uint32_t PixelAtPoint(const View& view, const Picture& picture, const Vector3& point) {
  std::int32_t x = 0, y = 0;
  ProjectToScreen(view, point, x, y);
  EXPECT_TRUE(x > 0 && x < picture.width - 1 && y > 0 && y < picture.height - 1) << x << ", " << y;
  x = std::clamp(x, 0, picture.width - 1);
  y = std::clamp(y, 0, picture.height - 1);
  return picture.argb[static_cast<std::size_t>(y * picture.width + x)];
}
