#pragma once
// A vertex of the ground mesh, shared by the triangles meeting at its
// position, and a node of a quadtree on its horizontal position.
//
// From a vertex at (x0, z0) another position (x, z) goes to child
// (x0 >= x ? 1 : 0) + (z0 >= z ? 2 : 0); equal x and z at a different
// height are chained under the first vertex found there. Walks are iterative, so a
// badly balanced tree costs time but never stack.
#include <cstdint>
#include <vector>

#include "world/ground/groundpoint.h"

struct MeshTriangle;

struct MeshVertex {
  // How many of the triangles using a vertex it lists.
  static constexpr int kListSize = 11;

  float x = 0.0f;
  double height = 0.0;
  float z = 0.0f;
  // The height after smoothing, which the surface fits use; equal to height
  // when the vertex is made.
  double adjusted = 0.0;
  // Triangles using the vertex (may exceed kListSize).
  std::int32_t useCount = 0;
  // The first kListSize of them, as indices into the mesh's triangle array.
  std::int32_t triangles[kListSize] = {};
  // Number given when the vertices are written out; -1 until then.
  std::int32_t index = -1;
  MeshVertex* children[4] = {};
  MeshVertex* chain = nullptr;

  GroundPoint Position() const { return {x, height, z}; }
  GroundPoint AdjustedPosition() const { return {x, adjusted, z}; }
  std::int32_t ListedCount() const { return useCount < kListSize ? useCount : kListSize; }

  // Links the vertex (a position not yet in the tree) where the walk from
  // the root ends: the root itself when the tree is empty.
  static void Link(MeshVertex*& root, MeshVertex* vertex);

  // Sets the adjusted height to take out the creases around the vertex
  // between neighbouring faces of one smoothing group: each pair of faces
  // across an edge from this vertex lifts (valley) or lowers (ridge) it by
  // half the gap to the straight line over the edge, fading out as the two
  // slopes differ by up to 0.15 rad; at most 2.5 cm in all. Only vertices
  // used by 2 to kListSize triangles are bent; faces steeper than about 45
  // degrees take no part. Reads unadjusted heights only.
  void Bend(const std::vector<MeshTriangle>& meshTriangles);
};

// Calls visit(vertex) for every vertex of the tree in preorder: a vertex,
// then its children 0 to 3 each with its subtree, then its same-position
// chain.
template <class Visit>
void VisitVertices(MeshVertex* root, Visit&& visit) {
  std::vector<MeshVertex*> stack;
  if (root != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    MeshVertex* vertex = stack.back();
    stack.pop_back();
    visit(*vertex);
    if (vertex->chain != nullptr) stack.push_back(vertex->chain);
    for (int k = 3; k >= 0; --k)
      if (vertex->children[k] != nullptr) stack.push_back(vertex->children[k]);
  }
}
