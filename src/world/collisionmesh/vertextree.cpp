/*
 * Numbers positions by looking each one up in index_ and appending to positions_ only when it is
 * new.
 */
#include "world/collisionmesh/vertextree.h"

VertexTree::VertexTree(std::size_t capacity) {
  positions_.reserve(capacity);
  index_.reserve(capacity);
}

std::int32_t VertexTree::Insert(const Vector3d& v) {
  ExactPosition key;
  const bool comparable = ExactPosition::Of(v.x, v.y, v.z, key);
  if (comparable) {
    const auto found = index_.find(key);
    if (found != index_.end()) return found->second;
  }
  const auto made = static_cast<std::int32_t>(positions_.size());
  positions_.push_back(v);
  // A position with a NaN is never indexed, so each one gets its own number.
  if (comparable) index_.emplace(key, made);
  return made;
}
