/*
 * Hangs a vertex at the first empty link of an x-z quadtree.
 */
#include "world/ground/meshvertex.h"

void MeshVertex::Link(MeshVertex*& root, MeshVertex* vertex) {
  // Following the link itself lets an empty root need no special case.
  MeshVertex** link = &root;
  while (*link != nullptr) {
    MeshVertex* node = *link;
    link = node->x == vertex->x && node->z == vertex->z
               ? &node->chain
               : &node->children[(node->x >= vertex->x ? 1 : 0) + (node->z >= vertex->z ? 2 : 0)];
  }
  *link = vertex;
}
