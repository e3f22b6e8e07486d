#pragma once
// Hands out ground-mesh vertex records from blocks of kBlockSize, so that the
// records never move; the blocks go when the records are given back, all at
// once. One pool per mesh: the mesh's vertices live as long as it does.
#include <cstdint>
#include <memory>
#include <vector>

#include "world/ground/meshvertex.h"

class VertexPool {
 public:
  static constexpr std::int32_t kBlockSize = 2048;

  VertexPool() = default;
  VertexPool(VertexPool&&) noexcept = default;
  VertexPool& operator=(VertexPool&&) noexcept = default;
  VertexPool(const VertexPool&) = delete;
  VertexPool& operator=(const VertexPool&) = delete;

  // A fresh record (all fields at their defaults).
  MeshVertex* Take();
  // Gives every record back at once.
  void ReturnAll();
  std::int32_t InUse() const { return inUse_; }
  std::int32_t BlockCount() const { return static_cast<std::int32_t>(blocks_.size()); }

 private:
  std::vector<std::unique_ptr<MeshVertex[]>> blocks_;
  std::int32_t usedInLastBlock_ = kBlockSize;
  std::int32_t inUse_ = 0;
};
