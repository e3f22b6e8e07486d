#include "world/ground/vertexquadtree.h"

void VertexQuadtree::Grow(const std::vector<MeshVertex*>& vertices) {
  // The first growth takes exactly the room it needs (the tree is walked
  // once the mesh is complete); later ones grow as vectors do.
  if (links_.empty()) links_.reserve(vertices.size());
  for (std::size_t k = links_.size(); k < vertices.size(); ++k) {
    links_.emplace_back();
    if (k == 0) continue;
    const MeshVertex& vertex = *vertices[k];
    std::size_t node = 0;
    for (;;) {
      const MeshVertex& at = *vertices[node];
      VertexLinks& links = links_[node];
      std::int32_t& link = at.x == vertex.x && at.z == vertex.z
                               ? links.chain
                               : links.children[(at.x >= vertex.x ? 1 : 0) + (at.z >= vertex.z ? 2 : 0)];
      if (link < 0) {
        link = static_cast<std::int32_t>(k);
        break;
      }
      node = static_cast<std::size_t>(link);
    }
  }
}
