#pragma once
// SplitNode: one node of a height tree's binary split tree. A split node
// sorts its polygons into two children along one of the fourteen split
// directions; each child keeps the interval its polygons cover on that
// direction (the two may overlap). A leaf holds one or two polygons.
#include <cstdint>
#include <span>

#include "world/heighttree/splitdirections.h"

class HatPolygon;
struct HeightQuery;
struct SplitBuildContext;

class SplitNode {
 public:
  static constexpr std::int16_t kLeafOne = -1;
  static constexpr std::int16_t kLeafTwo = -2;
  static constexpr std::int16_t kEmpty = -3;

  // The interval of the node's polygons on the parent's split direction (0
  // for the root).
  float min = 0.0f;
  float max = 0.0f;
  // 0 or 1: split node (1 for directions 8..13); kLeafOne, kLeafTwo, or kEmpty.
  std::int16_t kind = kEmpty;
  std::uint8_t xIndex = kNoDirection;
  std::uint8_t zIndex = kNoDirection;
  // A split node's two consecutive children, or a leaf's first polygon (a
  // two-polygon leaf has two consecutive ones).
  union {
    const SplitNode* children = nullptr;
    const HatPolygon* polygons;
  };

  bool IsSplit() const { return kind >= 0; }
  // The number of polygons a leaf holds (0 for split and empty nodes).
  int LeafPolygonCount() const { return kind == kLeafOne ? 1 : kind == kLeafTwo ? 2 : 0; }

  // Tests every polygon under the node whose interval holds the query point.
  void Search(HeightQuery& query) const;
  // The deepest node under which lie all polygons that overlap the rectangle;
  // null when none does.
  const SplitNode* FindSubtree(double x0, double z0, double x1, double z1) const;

  // Builds the tree over the triangles below this node, taking nodes and
  // polygons from the context as it goes (the order of the triangles is
  // changed).
  static void Build(SplitNode& node, std::span<std::int32_t> triangles, SplitBuildContext& context);

  // The number of nodes a tree over n triangles takes.
  static std::int64_t CountNodes(std::int64_t n);
};
