#pragma once
// What the culling grid reads of the scene's instances and meshes. The scene
// engine hands these in (bounding corners, vertex positions in world space,
// section counts, part spheres) and reads the visibility stamp back; the
// device never sees its instance objects, only the owner pointer it carries.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"

// The counts of one mesh section, keyed by its material key and second key.
struct GridSection {
  std::uint32_t materialKey = 0;
  std::uint32_t secondKey = 0;
  std::int32_t vertexCount = 0;
  std::int32_t indexCount = 0;
  std::int32_t primitiveCount = 0;
};

struct GridMesh {
  // Left out of the quadtree's material batches.
  static constexpr std::uint32_t kNoBatches = 0x200;
  // Its vertices do not place the instance in grid cells.
  static constexpr std::uint32_t kNoCellVertices = 0x1000000;

  std::uint32_t flags = 0;
  std::array<Vector3, 8> corners{};  // the bounding box's corners, world space
  std::vector<Vector3> vertices;     // world space
  std::vector<GridSection> sections;
};

// A bounding sphere of one part of an instance.
struct GridPart {
  Vector3 centre;
  float radius = 0.0f;
};

struct GridInstance {
  // Kept out of the quadtree.
  static constexpr std::uint32_t kNotInQuadtree = 0x40000;

  std::uint32_t flags = 0;
  std::vector<GridMesh> meshes;
  std::vector<GridPart> parts;
  // -1 until the grid first lists the instance; then the last frame stamp a
  // view handed it over with.
  std::int32_t visibilityStamp = -1;
  const void* owner = nullptr;  // the engine's instance
};
