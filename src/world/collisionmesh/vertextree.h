#pragma once
// Merges equal corner positions while the track collision mesh is built: a
// point quadtree on x and z whose nodes are handed out in order from one
// array; positions with the same x and z but another y hang on a chain.
// Equality is exact: corners merge only when their coordinates are the same
// bits after widening (and 0 equals -0).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/vector3d.h"

class VertexTree {
 public:
  struct Node {
    Vector3d position;
    std::int32_t children[4] = {-1, -1, -1, -1};
    std::int32_t chain = -1;
  };

  // Room for that many nodes (three per triangle).
  explicit VertexTree(std::size_t capacity) { nodes_.reserve(capacity); }

  // The node equal to v, or a new node (the root for the first insert).
  // Child (node.x >= v.x ? 1 : 0) + (node.z >= v.z ? 2 : 0) is followed
  // where x or z differ; iterative.
  std::int32_t Insert(const Vector3d& v);

  std::int32_t Count() const { return static_cast<std::int32_t>(nodes_.size()); }
  const Node& operator[](std::int32_t n) const { return nodes_[static_cast<std::size_t>(n)]; }

 private:
  std::int32_t Append(const Vector3d& v);

  std::vector<Node> nodes_;
};
