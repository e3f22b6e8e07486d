#pragma once
// HatGround: the prepared ground as the tree builder and the height cache
// take it. The corner vertices come in the order the cache file numbers them;
// each triangle names its three corners by index and carries the adjusted
// heights of its edge midpoints (edges 01, 12, 20).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class HatPolygon;

struct HatVertex {
  float x = 0.0f;
  double height = 0.0;  // the adjusted height
  float z = 0.0f;
};

struct HatTriangle {
  std::array<std::int32_t, 3> corners{};
  std::array<double, 3> midHeights{};
  std::uint8_t overlap = 0;
  std::int16_t material = 0;
};

struct HatGround {
  std::vector<HatVertex> vertices;
  std::vector<HatTriangle> triangles;

  // True when every corner index names a vertex.
  bool IndicesValid() const;
};

// Fits the polygon to the triangle, with the sink of its material (the fit
// every polygon of a tree gets). The triangle's indices must name vertices.
int FitGroundPolygon(HatPolygon& polygon, std::span<const HatVertex> vertices, const HatTriangle& triangle);
