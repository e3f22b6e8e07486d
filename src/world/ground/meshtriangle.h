#pragma once
// A triangle of the ground mesh: three corners and the midpoints of its three
// edges (each midpoint follows the corner that begins its edge), with the
// terrain material it came from.
#include <cstdint>

struct MeshVertex;

// The material information a triangle carries.
struct TriangleSpec {
  // Triangles bend towards each other only within one smoothing key; 255
  // means the material index serves as the key.
  std::uint8_t smoothingKey = 255;
  // Index of the terrain material.
  std::int16_t material = 0;
};

struct MeshTriangle {
  // Slots of vertices[]: corners in the even slots.
  static constexpr int kCorner0 = 0;
  static constexpr int kMid01 = 1;
  static constexpr int kCorner1 = 2;
  static constexpr int kMid12 = 3;
  static constexpr int kCorner2 = 4;
  static constexpr int kMid20 = 5;

  MeshVertex* vertices[6] = {};
  // 1 when the footprint overlaps another triangle's (GroundMesh::FlagOverlaps).
  std::uint8_t overlap = 0;
  std::uint8_t smoothingKey = 255;
  std::int16_t material = 0;
  // The next triangle (an index into the same array) when the triangles are
  // chained into one list; -1 ends it.
  std::int32_t next = -1;

  MeshVertex* Corner(int k) const { return vertices[2 * k]; }
  // The midpoint of edge k, from corner k to corner (k + 1) mod 3.
  MeshVertex* Midpoint(int k) const { return vertices[2 * k + 1]; }
  TriangleSpec Spec() const { return {smoothingKey, material}; }
  // The key faces are grouped by for smoothing.
  std::int32_t SmoothingGroup() const { return smoothingKey == 255 ? material : smoothingKey; }
};
