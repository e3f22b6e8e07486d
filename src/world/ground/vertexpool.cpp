/*
 * Fills the last block record by record and appends another when it is full.
 */
#include "world/ground/vertexpool.h"

MeshVertex* VertexPool::Take() {
  if (usedInLastBlock_ == kBlockSize) {
    blocks_.push_back(std::make_unique<MeshVertex[]>(kBlockSize));
    usedInLastBlock_ = 0;
  }
  MeshVertex* vertex = &blocks_.back()[usedInLastBlock_++];
  *vertex = MeshVertex{};
  ++inUse_;
  return vertex;
}

void VertexPool::ReturnAll() {
  blocks_.clear();
  // Counts as full, so the next Take allocates before it touches back().
  usedInLastBlock_ = kBlockSize;
  inUse_ = 0;
}
