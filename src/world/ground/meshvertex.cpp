#include "world/ground/meshvertex.h"

#include "world/ground/vertexpool.h"

MeshVertex* MeshVertex::FindOrInsert(MeshVertex*& root, const GroundPoint& point, VertexPool& pool) {
  MeshVertex** link = &root;
  while (*link != nullptr) {
    MeshVertex* node = *link;
    if (node->x == point.x && node->z == point.z) {
      if (node->height == point.y) return node;
      link = &node->chain;
    } else {
      link = &node->children[(node->x >= point.x ? 1 : 0) + (node->z >= point.z ? 2 : 0)];
    }
  }
  MeshVertex* made = pool.Take();
  made->x = point.x;
  made->height = point.y;
  made->adjusted = point.y;
  made->z = point.z;
  *link = made;
  return made;
}
