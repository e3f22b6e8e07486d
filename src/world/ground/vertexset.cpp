/*
 * A point is looked up in the position index first and takes a pool record only when it is not
 * found; the list of made vertices feeds the quadtree, which catches up when Root is called.
 */
#include "world/ground/vertexset.h"

MeshVertex* VertexSet::FindOrInsert(const GroundPoint& point, VertexPool& pool) {
  ExactPosition key;
  const bool comparable = ExactPosition::Of(point.x, point.y, point.z, key);
  if (comparable) {
    if (MeshVertex* found = byPosition_.Find(key)) return found;
  }
  MeshVertex* made = pool.Take();
  made->x = point.x;
  made->height = point.y;
  made->adjusted = point.y;
  made->z = point.z;
  made_.push_back(made);
  // A point without a comparable key is never indexed, so each request for it makes another
  // vertex.
  if (comparable) byPosition_.Insert(key, made);
  return made;
}

void VertexSet::Reserve(std::size_t vertices) {
  byPosition_.Reserve(vertices);
  made_.reserve(vertices);
}

VertexQuadtreeRoot VertexSet::Root() {
  tree_.Grow(made_);
  return {made_, tree_};
}

void VertexSet::Clear() {
  byPosition_.Clear();
  std::vector<MeshVertex*>().swap(made_);
  tree_.Clear();
}
