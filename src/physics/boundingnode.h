#pragma once
// One node of a BoundingTree: an oriented box (one of the fixed
// BoundingOrientations) and a sphere around the same centre, in the tree's
// frame, in single precision.
#include <cstdint>

#include "foundation/math/vector3.h"

struct BoundingNode {
  // Bits per piece kind in `kinds`, and the most pieces a leaf can list.
  static constexpr int kKindBits = 5;
  static constexpr int kMaxLeafPieces = 3;

  std::uint8_t orientation = 0;  // index into BoundingOrientations
  std::uint8_t pieceCount = 0;   // leaf: how many pieces; inner: 0
  // Leaf: piece kinds packed kKindBits apiece, piece 0 in the low bits.
  // Inner: 0. Non-zero here is what makes a node a leaf.
  std::uint16_t kinds = 0;
  float radius = 0.0f;
  Vector3 centre;       // of both the box and the sphere
  Vector3 halfExtents;  // along the three axes of the orientation
  // Inner node: index of the first of its two adjacent children in the node
  // array. Leaf: byte offset of its first piece record in the data block.
  std::uint32_t link = 0;

  bool IsLeaf() const { return kinds != 0; }
  std::int32_t PieceKind(int index) const { return (kinds >> (kKindBits * index)) & ((1 << kKindBits) - 1); }
};
static_assert(sizeof(BoundingNode) == 36);
