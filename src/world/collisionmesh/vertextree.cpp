#include "world/collisionmesh/vertextree.h"

std::int32_t VertexTree::Append(const Vector3d& v) {
  Node& node = nodes_.emplace_back();
  node.position = v;
  return static_cast<std::int32_t>(nodes_.size()) - 1;
}

std::int32_t VertexTree::Insert(const Vector3d& v) {
  if (nodes_.empty()) return Append(v);
  std::int32_t at = 0;
  for (;;) {
    Node& node = nodes_[static_cast<std::size_t>(at)];
    std::int32_t* link = nullptr;
    if (node.position.x == v.x && node.position.z == v.z) {
      if (node.position.y == v.y) return at;
      link = &node.chain;
    } else {
      link = &node.children[(node.position.x >= v.x ? 1 : 0) + (node.position.z >= v.z ? 2 : 0)];
    }
    if (*link < 0) {
      const std::int32_t made = static_cast<std::int32_t>(nodes_.size());
      *link = made;  // before Append: it may move the nodes
      Append(v);
      return made;
    }
    at = *link;
  }
}
