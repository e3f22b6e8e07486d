#pragma once
// Merges equal corner positions while the track collision mesh is built:
// each distinct position once, numbered in the order first met. Equality is
// exact: corners merge only when their coordinates are the same after
// widening (and 0 equals -0).
//
// Equal positions are found through a hash index rather than by walking a
// point quadtree: a track lists its corners along the road, an order that
// makes such a tree about as deep as the track is long, and nothing needs
// the tree's shape, only the first-met numbering.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "physics/vector3d.h"
#include "world/ground/exactposition.h"

class VertexTree {
 public:
  // Room for that many vertices (three per triangle).
  explicit VertexTree(std::size_t capacity);

  // The number of the vertex equal to v, or of a new one.
  std::int32_t Insert(const Vector3d& v);

  std::int32_t Count() const { return static_cast<std::int32_t>(positions_.size()); }
  const Vector3d& operator[](std::int32_t n) const { return positions_[static_cast<std::size_t>(n)]; }

 private:
  std::vector<Vector3d> positions_;
  std::unordered_map<ExactPosition, std::int32_t, ExactPosition::Hash> index_;
};
