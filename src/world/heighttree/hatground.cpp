/*
 * Checks the ground's corner indices and turns indexed triangles into fitted polygons.
 */
#include "world/heighttree/hatground.h"

#include <algorithm>

#include "world/heighttree/hatpolygon.h"

// With 3 vertices, index 2 passes while 3 and -1 fail. Ground without triangles is valid.
bool HatGround::IndicesValid() const {
  const auto size = static_cast<std::int64_t>(vertices.size());
  return std::all_of(triangles.begin(), triangles.end(), [size](const HatTriangle& t) {
    return std::all_of(t.corners.begin(), t.corners.end(), [size](std::int32_t i) { return i >= 0 && i < size; });
  });
}

int FitGroundPolygon(HatPolygon& polygon, std::span<const HatVertex> vertices, const HatTriangle& triangle) {
  std::array<HatCorner, 3> corners{};
  for (std::size_t i = 0; i < 3; ++i) {
    // The indices are used unchecked, so IndicesValid must have held before.
    const HatVertex& v = vertices[static_cast<std::size_t>(triangle.corners[i])];
    corners[i] = {v.x, v.height, v.z};
  }
  return polygon.Fit(corners, triangle.midHeights, triangle.material, true, triangle.overlap);
}
