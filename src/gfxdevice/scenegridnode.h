#pragma once
// One node of the scene's culling quadtree, or a cell of its grid: a box over
// the scene's ground plan with its planes, corners and bounding radius, the
// instances placed in it and its material batches.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/math/plane.h"
#include "foundation/math/vector3.h"
#include "gfxdevice/gridinstance.h"

// Totals of every section of a node's instances that shares one pair of keys,
// with a copy of the first such section.
struct GridBatch {
  GridSection section;
  std::int32_t vertexTotal = 0;
  std::int32_t indexTotal = 0;
  std::int32_t primitiveTotal = 0;
};

struct SceneGridNode {
  // Plane order: +x, -x, +z, -z, +y, -y (outward normals).
  static constexpr int kPlaneCount = 6;
  static constexpr int kChildCount = 4;

  std::int32_t cellX = 0;
  std::int32_t cellZ = 0;
  std::int32_t depth = 0;
  float radius = 0.0f;
  Vector3 boxMinimum{-1.0f, -1.0f, -1.0f};
  Vector3 boxMaximum{1.0f, 1.0f, 1.0f};
  Vector3 centre;
  std::array<Plane, kPlaneCount> planes{};
  std::array<Vector3, 8> corners{};
  std::vector<GridBatch> batches;
  std::vector<GridInstance*> instances;  // not owned
  SceneGridNode* parent = nullptr;
  std::unique_ptr<std::array<SceneGridNode, kChildCount>> children;

  SceneGridNode() = default;
  // A copy keeps the box, cell, batches and instances; never the tree links.
  SceneGridNode(const SceneGridNode& other);
  SceneGridNode& operator=(const SceneGridNode& other);

  // Sets the box and derives centre, planes and corners; the radius is half
  // the diagonal, in 3-D or only across x and z.
  void SetBox(const Vector3& minimum, const Vector3& maximum, bool groundPlanRadius);
  // Four children a level deeper over the four x/z quadrants: 0 low x high z,
  // 1 high x high z, 2 high x low z, 3 low x low z; the height is kept.
  void Split();
  // True when the instance fits wholly in this node: each of its parts is
  // close enough to the node's centre and its middle is inside the node's
  // four sides.
  bool Contains(const GridInstance& instance) const;
  // Sums the sections of every instance's meshes into per-key batches.
  void BuildBatches();
};
