#pragma once
// The quadtree over a vertex list, on the vertices' horizontal positions,
// kept beside the vertex records (which carry no links of their own, so the
// meshes that are never walked do not pay for them). Links are positions in
// the list; the first vertex is the root.
//
// From a vertex at (x0, z0) another position (x, z) goes to child
// (x0 >= x ? 1 : 0) + (z0 >= z ? 2 : 0); equal x and z at a different
// height are chained under the first vertex found there. Walks are
// iterative, so a badly balanced tree costs time but never stack.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ground/meshvertex.h"

// The links of one vertex; -1 where there is none.
struct VertexLinks {
  std::int32_t children[4] = {-1, -1, -1, -1};
  std::int32_t chain = -1;
};
static_assert(sizeof(VertexLinks) == 20, "five list positions");

class VertexQuadtree {
 public:
  // Links the vertices added to the list since the last call, in list order.
  void Grow(const std::vector<MeshVertex*>& vertices);
  // Unlinks every vertex and frees the links.
  void Clear() { std::vector<VertexLinks>().swap(links_); }
  // links[k] belongs to the list's vertex k.
  const std::vector<VertexLinks>& Links() const { return links_; }

 private:
  std::vector<VertexLinks> links_;
};

// A grown tree with its vertex list: what a walk starts from. Valid while
// both are unchanged.
class VertexQuadtreeRoot {
 public:
  VertexQuadtreeRoot(const std::vector<MeshVertex*>& vertices, const VertexQuadtree& tree)
      : vertices_(vertices), links_(tree.Links()) {}
  // The root vertex, null when the tree is empty.
  MeshVertex* Vertex() const { return links_.empty() ? nullptr : vertices_[0]; }

  // Calls visit(vertex) for every vertex of the tree in preorder: a vertex,
  // then its children 0 to 3 each with its subtree, then its same-position
  // chain.
  template <class Visit>
  void VisitPreorder(Visit&& visit) const {
    std::vector<std::int32_t> stack;
    if (!links_.empty()) stack.push_back(0);
    while (!stack.empty()) {
      const auto at = static_cast<std::size_t>(stack.back());
      stack.pop_back();
      visit(*vertices_[at]);
      const VertexLinks& links = links_[at];
      if (links.chain >= 0) stack.push_back(links.chain);
      for (int k = 3; k >= 0; --k)
        if (links.children[k] >= 0) stack.push_back(links.children[k]);
    }
  }

 private:
  const std::vector<MeshVertex*>& vertices_;
  const std::vector<VertexLinks>& links_;
};

template <class Visit>
void VisitVertices(const VertexQuadtreeRoot& root, Visit&& visit) {
  root.VisitPreorder(visit);
}
