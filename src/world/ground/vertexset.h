#pragma once
// One of a ground mesh's two vertex sets (corners, edge midpoints): every
// vertex once per exact position (x, z and height), found through a hash
// index, and the quadtree over them (vertexquadtree.h), linked in the order
// the vertices were made. Tracks list their vertices along the road, an
// order that makes the quadtree deep: the index keeps finding a vertex
// cheap, and the tree is linked only when someone walks it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ground/exactposition.h"
#include "world/ground/groundpoint.h"
#include "world/ground/meshvertex.h"
#include "world/ground/positionindex.h"
#include "world/ground/vertexpool.h"
#include "world/ground/vertexquadtree.h"

class VertexSet {
 public:
  // The vertex at exactly this position, or a new one from the pool.
  MeshVertex* FindOrInsert(const GroundPoint& point, VertexPool& pool);
  // The root of the quadtree of every vertex made so far, for walking it
  // while no vertex is added.
  VertexQuadtreeRoot Root();
  // Room for that many vertices without growing.
  void Reserve(std::size_t vertices);
  // Every vertex, in the order made.
  const std::vector<MeshVertex*>& Vertices() const { return made_; }
  // Frees the index by position once no vertex is to be added: a vertex
  // added after it would not find the ones made before.
  void ForgetPositions() { byPosition_.Clear(); }
  void Clear();

 private:
  PositionIndex byPosition_;
  std::vector<MeshVertex*> made_;
  VertexQuadtree tree_;
};
